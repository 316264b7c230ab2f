#pragma once
// The cheque dialogs cashckin and cashckot: the cheque columns of the owner
// write-off window's current header row, edited in place. They open no
// tables; the owner's Save stores what they changed and its Abort reverts it.
#include "framework/stdforms.h"

namespace zq::fw {
class Getkey;
}

namespace zq::accounts {

class ChequeDialog : public fw::StdForms {
    Q_OBJECT

public:
    // Arguments: the owner's mode flag and the owner window.
    ChequeDialog(bool receipt, const rt::WindowArgs& args);
    fw::Getkey* field(const QString& column) const;
    // The estimated clearing date: the due date plus the days.
    void estimate();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString m_view;
};

QWidget* openCashckin(const rt::WindowArgs& args);
QWidget* openCashckot(const rt::WindowArgs& args);

}  // namespace zq::accounts
