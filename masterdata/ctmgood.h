#pragma once
// Customer goods: the window `ctmgood`, one list per customer (ctmgood_v)
// with its lines of goods, the customer's item numbers, agreed prices and
// validity dates (cgitem_v); and its print window `pctmgood` (layout rpctmg).
#include <QHash>
#include <QPushButton>

#include "framework/cmdmenu.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/prtseter.h"
#include "framework/recordwindow.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "masterdata/ctmprint.h"
#include "runtime/windows.h"

namespace zq::md {

class CtmgoodWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit CtmgoodWindow(const rt::WindowArgs& args = {});

    db::Cursor& header();  // ctmgood_v
    db::Cursor& lines();   // cgitem_v
    fw::Getkey* ename() const;
    fw::Getkey* indate() const;
    fw::Textget* remarks() const;
    fw::Xbrowse* grid() const;
    QPushButton* calendarButton() const;

    // Query through ctmsfmt: the answered customer's list, else the first.
    void query();
    // Print: pctmgood over the list shown.
    void print();
    // The calendar of the creation date (modes 1 and 3).
    void calendar();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Save: refused for a blank customer code; drops the lines without
    // goods, gives the others the header's code, then the tool bar's save.
    bool saving() override;
    void saved(bool ok) override;
    void keyPicked() override { keyLeft(); }

private:
    void keyLeft();
    void cellEntered();
};

// The print window: the customer code in a disabled field and the print
// panel; it prints the list that ctmgood shows.
class PctmgoodWindow : public PrintWindow {
    Q_OBJECT

public:
    explicit PctmgoodWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Fgetkey* key() const { return m_key; }
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Fgetkey* m_key;
};

}  // namespace zq::md
