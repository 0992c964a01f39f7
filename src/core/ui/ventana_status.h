#pragma once
// The wait window: a meter that report screens fill while they prepare.

#include <QWidget>

class QProgressBar;

class TFrm_Status : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_Status(QWidget *parent = nullptr);

    QProgressBar *ovcStatusBar = nullptr;
};
