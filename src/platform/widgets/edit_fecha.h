#pragma once
// Dates are typed and shown day first, as "dd/MM/yyyy", with a calendar to
// pick from.

#include <QDateEdit>

class EditFecha : public QDateEdit {
    Q_OBJECT
public:
    explicit EditFecha(QWidget *parent = nullptr);
};
