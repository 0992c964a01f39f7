#pragma once
// Makes the employee-paperwork screens reachable from the menu: retroactive
// allowances, contracts, vacation vouchers, the insurance and APV lists and
// the salary readjustment. Called once at start-up.

void RegistraPantallasContratos();
