#pragma once
// The text-message window `sms` "發送簡訊視窗": one text message to one
// mobile number by one HTTP GET of /SmSendGet.asp at the gateway (host,
// port and scheme in the settings _xsmshost, _xsmsport, _xsmsscheme; the
// account and password in the keyring under "sms/account" and
// "sms/password"). Sending happens only when setting 5/52 is "0". The
// request runs off the main thread under a busy box that can cancel it,
// for at most _xsmstimeout seconds (30 unless set); at most 64 KB of the
// reply are read.
#include <QString>
#include <QUrl>

#include <optional>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Getkey;
class Textget;
}

namespace zq::relations {

// Whether a text fits: at most 70 characters when any is not ASCII, else 160.
bool smsFits(const QString& text);

// The port of _xsmsport; nothing when it is no whole number from 1 to 65535.
std::optional<int> smsPort();

// The gateway request for `mobile` and `text`, every value URL-encoded, the
// keys in the gateway's order; an invalid address without a gateway host or
// without a valid port.
QUrl smsRequest(const QString& account, const QString& password, const QString& mobile, const QString& text);

class Sms : public fw::StdForms {
    Q_OBJECT
public:
    // Opened with the mobile number.
    explicit Sms(const rt::WindowArgs& args);

    fw::Getkey* mobileField() const { return m_mobile; }
    fw::Textget* textBox() const { return m_text; }

    void send();  // "傳送"

protected:
    void showEvent(QShowEvent* e) override;

private:
    fw::Getkey* m_mobile;
    fw::Textget* m_text;
    bool m_focused = false;
    bool m_sending = false;
};

QWidget* makeSms(const rt::WindowArgs& args);

}  // namespace zq::relations
