#pragma once
// The bulk mail window `mailctm` "客戶整批郵件發送": the customers of a code
// range, an area code and a part of the address, listed with a tick each;
// one and the same message goes to every ticked customer with an e-mail
// address, over SMTP without the mail client's window. A failure for one
// customer is noted and the run goes on; the end says how many went and
// which did not.
#include <QString>
#include <QStringList>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Getkey;
class PchoiceW;
class Textget;
class Xbrowse;
}

namespace zq::relations {

// The current row of the work list is ticked (sendmark 1).
bool ticked(const db::Cursor& row);

class Mailctm : public fw::StdForms {
    Q_OBJECT
public:
    explicit Mailctm(const rt::WindowArgs& args);
    ~Mailctm() override;  // erases the work list

    fw::PchoiceW* range() const { return m_range; }
    fw::Getkey* areaField() const { return m_area; }
    fw::Getkey* addressField() const { return m_address; }
    fw::Getkey* subjectField() const { return m_subject; }
    fw::Textget* body() const { return m_body; }
    fw::Xbrowse* list() const { return m_list; }
    db::Cursor& rows();

    void query();      // "查詢資料"
    void tickAll();    // "全選/全不選"
    void send();       // "E-Mail"

private:
    // The code cell left: the customer's shown fields of the code typed.
    void codeLeft();

    fw::PchoiceW* m_range;
    fw::Getkey *m_area, *m_address, *m_subject;
    fw::Textget* m_body;
    fw::Xbrowse* m_list;
    QString m_path, m_alias;
    bool m_refilling = false;
};

QWidget* makeMailctm(const rt::WindowArgs& args);

}  // namespace zq::relations
