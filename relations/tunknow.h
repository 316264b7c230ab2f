#pragma once
// The unknown-caller window `tunknow` "未知來電通知視窗": opened with the
// number of a call that matches no customer, it finds the caller among the
// customers (and adds the number to its phone group), adds the caller as a
// new customer, or leaves a message record for a sales representative.
// _xtelstatus is 1 while it is open and 0 again however it closes.
#include <QDate>
#include <QString>

#include <memory>

#include "framework/stdforms.h"
#include "runtime/windows.h"

class QLineEdit;

namespace zq::fw {
class Fgetkey;
class Getkey;
class Stextbox;
class Textget;
}

namespace zq::relations {

struct CallerFields;

class Tunknow : public fw::StdForms {
    Q_OBJECT
public:
    explicit Tunknow(const rt::WindowArgs& args);
    ~Tunknow() override;

    QString number() const { return m_callid; }
    CallerFields& caller() const { return *m_caller; }
    fw::Fgetkey* salesField() const { return m_sales; }
    QLineEdit* salesName() const { return m_salesName; }
    fw::Stextbox* replyDate() const { return m_reply; }
    fw::Textget* messageText() const { return m_text; }
    bool searched() const { return m_searched; }

    void search();       // "查客戶"
    void addToGroup();   // "加入電話群組"
    void addCustomer();  // "新增客戶"
    void leaveMessage(); // "留言"

private:
    void showSalesName();
    // Opens the customer window on `code`, then closes this window.
    void openCustomer(const QString& code);

    QString m_callid;
    std::unique_ptr<CallerFields> m_caller;
    fw::Getkey* m_number;
    fw::Fgetkey* m_sales;
    QLineEdit* m_salesName;
    fw::Stextbox* m_reply;
    fw::Textget* m_text;
    bool m_searched = false;
};

QWidget* makeTunknow(const rt::WindowArgs& args);

}  // namespace zq::relations
