#pragma once
// The table screen's part of the host contract: its command and pick
// properties, the button container and refresh timer, the layout fields, the
// state colours, and the host windows that the table buttons open.
#include <QDateTime>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <QVector>

#include <functional>

#include "touch/host.h"

namespace zq::touch {

class TableBtn;

// The commands of the table screen (pcmdtype).
enum class TableCommand { Order = 0, Clear, Reserve, Change, Split, Merge, MergePay };

// What the order window (output4) is opened with.
struct OrderCall {
    int menuColumn = 5, menuRow = 1;
    QString tableno, time, areano, staffno;
    bool addmode = false;
};

// The staff check window's answer (class2, class3).
struct StaffAnswer {
    QString userno, schno;
};

// One record the split window (sptable) leaves: the mother's under its own
// number, one per new table.
struct SplitRow {
    QString tableno;
    double tbtop = 0, tbleft = 0, tbwidth = 0, tbheight = 0;
    Decimal tbpamt;
    double usetime = 0;
    int prncond = 0;
};

struct SplitCall {
    QString tableno, areano;
    int pkno = 0;
};

class TableScreen : public Host {
public:
    // Properties of the table screen.
    int pcmdtype = 0;
    QString pnowareano;
    QString ppklist;
    int pprepkno = 0;
    bool ptablesize = false, ptablemove = false;
    int poldpkno = 0;
    QString poldtableno, poldtradeno;
    QString paddtableno;
    int paddtablepk = 0;
    bool paddmode = false, paddlock = false;

    // Colour numbers of the states.
    qint64 _xUseColor = 0, _xEmptyColor = 0, _xPayColor = 0, _xSavecolor = 0;
    QString _xSchno;
    QString _xNowuser, _xSysrunid;
    // The second-screen viewer: its absolute path and arguments, started
    // without a shell.
    QStringList screen2Viewer;

    // Members of the screen.
    virtual QWidget* tablectn() = 0;
    virtual QTimer* timer1() = 0;
    // getkey2 … getkey11: the layout fields' text1.
    virtual QLineEdit* layoutField(int n) = 0;
    // stextbox1: "鎖定處理" asks the next order touch to toggle the pay lock.
    virtual QString lockRequest() const = 0;
    virtual void setLockRequest(const QString& text) = 0;

    // Host windows, modal.
    virtual void orderWindow(const OrderCall& call) = 0;
    virtual StaffAnswer staffCheck(int window) = 0;  // 2: class2, 3: class3
    // False when the user cancels; `rows` holds the result otherwise.
    virtual bool splitWindow(const SplitCall& call, QVector<SplitRow>& rows) = 0;

    // The station.
    virtual QString machineName() const;
    // The workstation id written into opuser (setting 0/96).
    QString workstationId() const;

    // The button of a key in tablectn, or nullptr.
    TableBtn* tableButton(int pkno);
};

}  // namespace zq::touch
