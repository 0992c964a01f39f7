#pragma once
// "Rango de fechas...": a from and a to date, or every date. The employee
// list and the severance list ask it before printing.

#include <QDialog>

class QCheckBox;
class EditMascara;

class TFrmRango_Fechas : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRango_Fechas(QWidget *parent = nullptr);

    // The two fields as typed ("  /  /    " when empty).
    QString desde() const;
    QString hasta() const;

public slots:
    void FormActivate();
    void Chk_Todas_las_FechasClick();
    // The first and last day of the working month.
    void Fechas();

protected:
    bool event(QEvent *e) override;

private:
    EditMascara *m_desde;
    EditMascara *m_hasta;
    QCheckBox *m_todas;
};
