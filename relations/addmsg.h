#pragma once
// The quick message window `addmsg` of the customer window, and the message
// history list `looksvev1` it shares with the message board's dialog.
#include <QString>

#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

class QPushButton;

namespace zq::fw {
class Fgetkey;
class Getkey;
class Textget;
}

namespace zq::relations {

// A grid column of the beginning of a memo: `bytes` of its stored text, trimmed.
fw::GridColumn memoStart(const QString& column, const QString& caption, int bytes);

// The stored messages that meet `where`, in the order of `order` (columns
// of svevent, each optionally followed by " DESC"), in the history list
// looksvev1 opened by `owner`; `emptyMessage` instead when there is none.
void showHistory(fw::StdForms* owner, const fw::Condition& where, const QStringList& order,
                 const QString& emptyMessage);

class AddMsg : public fw::StdForms {
    Q_OBJECT

public:
    explicit AddMsg(const rt::WindowArgs& args);
    QPushButton* saveButton() const { return m_save; }
    // 留言: true when the message was stored.
    bool save();

private:
    void history();
    void mail();
    void showName();

    fw::Getkey* m_code;
    fw::Getkey* m_type;
    fw::Getkey* m_name;
    fw::Fgetkey* m_sales;
    fw::Getkey* m_salesName;
    fw::Getkey* m_reply;
    fw::Textget* m_memo;
    QPushButton* m_save;
};

QWidget* makeAddmsg(const rt::WindowArgs& args);
QWidget* makeLooksvev1(const rt::WindowArgs& args);

}  // namespace zq::relations
