#pragma once
// The caller-id timer of the launcher. Once a second, while setting 5/1 is
// not "0" and no window opened for a call is open (_xtelstatus 0), it reads
// the dial host's call table for an incoming call to this workstation's
// extension, shows the number and the first matching customer in the call
// notice, and with setting 5/48 "1" opens the customer window `ctm` or the
// unknown-caller window `tunknow`.
//
// The call tables are the dial host's dBase files in the folder of setting
// 5/2-41, reached through dial::CallTables (platform/dial/calltables.h); a
// tick reads only the rows the host appended since the last one
// (dial::CallReader), so it takes as long at any size of the table.
#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/dial/calltables.h"

class QLabel;

namespace zq::fw {

// The folder of setting 5/2-41, trimmed, "\\" read as "/": the program
// folder when blank; empty (no call tables) when it is not an absolute path.
QString callTableFolder();
// The call tables of that folder.
dial::CallTables callTables();

// The first customer (in code order) one of whose numbers tel1, tel2, mobtel
// or tellist, with every "-" removed, contains `number` (bound, compared as
// it is).
struct CallCustomer {
    QString ctmno, ctmname;
    bool found() const { return !ctmno.isEmpty(); }
};
CallCustomer findCallCustomer(const QString& number);

// The call notice on the launcher: caption "來電:", the number line and the
// name line; a click on it (the area Shape41) handles the call on demand.
class CallNotice : public QGroupBox {
    Q_OBJECT
public:
    explicit CallNotice(QWidget* parent = nullptr);
    QLabel* numberLine() const { return m_number; }
    QLabel* nameLine() const { return m_name; }
    QWidget* shape41() const { return m_area; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLabel *m_number, *m_name;
    QWidget* m_area;
};

class CallTimer : public QObject {
    Q_OBJECT
public:
    enum State { Off, Polling, Paused };

    // `notice` shows the calls. The timer starts unless setting 5/1 is "0".
    explicit CallTimer(CallNotice* notice, QObject* parent = nullptr);

    QTimer* timer1() const { return m_timer; }
    State state() const;

    // One tick: what the timer does every second while polling.
    void tick();
    // A click on the notice: the call of the number line, on demand.
    void noticeClicked();

    // The window opened for the current call, while it is open.
    QWidget* callWindow() const { return m_callWindow; }
    // What reads the call table, tick after tick.
    const dial::CallReader& reader() const { return m_reader; }

private:
    std::optional<QString> incomingNumber(bool* tableThere);
    void showCall(const QString& number);
    void clearCall();
    // Opens `name` at `key` (the customer's code, the caller's number) for
    // the call; _xtelstatus is 1 while it is open and 0 again once it has
    // closed, whichever way it closed.
    bool openForCall(const QString& name, int column, int row, const QString& key);

    CallNotice* m_notice;
    QTimer* m_timer;
    dial::CallReader m_reader;
    QPointer<QWidget> m_callWindow;
    const QWidget* m_lastCall = nullptr;  // compared only, never used
    QString m_lastError;  // the last unreadable call table, reported once
    bool m_off = false;
    bool m_inTick = false;
};

}  // namespace zq::fw
