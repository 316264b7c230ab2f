#pragma once
// The single mail window `addmail` "郵件傳送視窗": one message with at most
// one attached file to the party its caller named (md::PartyRequest),
// through the runtime's mail layer: the mail client with its own window
// when setting 5/52 is "1", SMTP without it otherwise. And what the
// bulk mail window shares with it: one message sent, its header texts made
// safe.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

class QLineEdit;

namespace zq::fw {
class Getkey;
class Msmail;
class Textget;
}

namespace zq::relations {

// A subject or recipient fit for a mail header: carriage returns and line
// feeds removed, trimmed.
QString headerText(const QString& text);

// Sends one message to `to` (one or more addresses): through the mail
// client's own window when `clientWindow` (a blank recipient is the
// client's affair), else over SMTP. Subject and recipient are made header
// texts first and the recipient's addresses checked. False with the reason
// in `why` (no password in it).
bool sendOne(const QString& to, const QString& subject, const QString& body, const QString& attachment,
             bool clientWindow, QString* why);

class Addmail : public fw::StdForms {
    Q_OBJECT
public:
    explicit Addmail(const rt::WindowArgs& args);

    fw::Getkey* field(const QString& name) const;
    fw::Textget* body() const { return m_body; }
    fw::Msmail* mailer() const { return m_mail; }

    // "傳郵件": nothing is shown when it went, the one warning when not.
    bool send();
    // The button beside the attachment: the file dialog.
    void chooseAttachment();

private:
    fw::Textget* m_body;
    fw::Msmail* m_mail;
};

QWidget* makeAddmail(const rt::WindowArgs& args);

}  // namespace zq::relations
