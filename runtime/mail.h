#pragma once
// Mail through the mail client and through SMTP, fax, the list of database
// servers, and the services beside the desktop: character sets, keyboard
// layouts, the system's name, the edit shortcut menu and the text splitter.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

#include "platform/mail/smtp.h"

class QMenu;
class QWidget;

namespace zq::db {
class DataSession;
}

namespace zq::rt {

// ---- Mail client ----

class MailClientError : public std::runtime_error {
public:
    explicit MailClientError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Opens a new message in the mail client (the program of _xmailclient) with
// the recipient (several separated by ";" or ","), subject, text and the file
// to attach; blank parts are left out. The user completes and sends it.
// Shows nothing; throws MailClientError when the mail client cannot open
// the message or the attachment does not exist.
void zqmail(const QString& lcmailaddress, const QString& lcmailsub, const QString& lcmailtext,
            const QString& lcmailattachfile);
// zqmail as its callers run it: a failure shows "W電子郵件服務程式未安裝完整,請洽硬體資訊人員"
// (English with setting 0/97 "!") and gives false.
bool zqmailOrWarn(const QString& lcmailaddress, const QString& lcmailsub, const QString& lcmailtext,
                  const QString& lcmailattachfile);

// ---- SMTP ----

// Sends one message over SMTP with TLS and tells the user the outcome in a
// message box; true when it was sent. The sender also gets a blind copy. A
// body starting "<HTML>" (any case) goes as HTML. Attachments: one path, or
// paths separated by ";" (at most 99; a part naming no file is skipped, an
// empty part ends the list). Without an account the account name and
// password come from the keyring (setSmtpLogin).
bool SendMailByGmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachments);
bool SendMailByGmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachments, const QString& account, const QString& password);

// One message over SMTP with the keyring's account (setSmtpLogin), sent to
// the addresses of `to`, showing nothing: the result says whether it went
// and why not (never with the password). The sender is the company's
// address (_xmail) when it is one, else the account.
mail::SmtpResult sendSmtpMail(const QString& to, const QString& subject, const QString& body,
                              const QStringList& attachments = {});

// Keeps the SMTP account name and password in the keyring.
bool setSmtpLogin(const QString& account, const QString& password, QString* error = nullptr);

// The server SendMailByGmail uses: the host of _xsmtphost, port 465, TLS.
mail::SmtpServer smtpServer();

// While alive, SendMailByGmail hands its message to `send` instead of the
// SMTP service (tests).
class SmtpSendOverride {
public:
    using Send = std::function<mail::SmtpResult(const mail::SmtpServer&, const mail::SmtpLogin&,
                                                const mail::SmtpMessage&)>;
    explicit SmtpSendOverride(Send send);
    ~SmtpSendOverride();
    SmtpSendOverride(const SmtpSendOverride&) = delete;
    SmtpSendOverride& operator=(const SmtpSendOverride&) = delete;

private:
    Send send_;
    const Send* previous_;
};

// ---- Fax ----

// What the caller keeps from MSFaxon to MSFaxoff. npassokmark: 1 connected,
// -1 connecting failed, 2 document set, -2 no document, 3 sent, -3 not sent.
struct FaxSession {
    QString ofaxserver;  // the fax server's name while connected
    QString ofaxdoc;     // the document file once set
    int npassokmark = 0;
    qint64 njobno = 0;   // job number of the last send
};

// Connects to the server named by the first word of `server`, or this
// machine. Faxes go out through the command of _xfaxcmd; without one
// (or when its program is missing) connecting fails.
void MSFaxon(FaxSession& fax, const QString& server = {});
void MSFaxSetdoc(FaxSession& fax, const QString& file = {});
void MSFaxsend(FaxSession& fax, const QString& name = {}, const QString& number = {}, const QString& sender = {},
               const QString& senderFax = {});
void MSFaxoff(FaxSession& fax);

// ---- Database servers ----

// The database servers of the program folder's connection settings, sorted,
// this machine by its name; one empty element when there is none (the
// embedded engine). Always true.
bool GetSQLServersList(QStringList& servers);

// ---- Services ----

// Nothing to declare here: the character mapping loads on first use.
void decl_winapi();
// Loads and activates the English and then the Chinese keyboard layout.
void decl_activekb();

// Big5 text to GBK, simplified when asked; GBK to Big5 with traditional
// characters. Characters the target lacks become "?".
QByteArray big2gb(const QByteArray& big5, bool simplify);
QByteArray gb2big(const QByteArray& gbk);

// Converts the character and memo fields of every row of a table, opened
// for this workstation alone: "BIG" to traditional, "GB" to simplified
// characters, "GB2" keeps them (stored text is Unicode, so only the
// characters change); any other kind changes nothing. The table is closed
// afterwards.
void setdb_code(db::DataSession& session, const QString& table, const QString& kind);

// The system's name and word size, "(Unknown)" when not known.
QString getOS();

// The edit shortcut menu at the mouse position for the focused control:
// cut, copy, paste and select all; returns when it closes.
void tool_menu_model();
// Whose captions the edit menu shows: the window base's and the controls'
// ("剪  下", "複  製", "貼 上", "全 選"; "Select all"), or the library
// procedure's ("覆  製"; "Select All").
enum class EditMenuCaptions { Forms, Library };
// The edit menu for `target` (the one menu that tool_menu_model, the window
// base and the controls show).
QMenu* editShortcutMenu(QWidget* target, QWidget* parent = nullptr,
                        EditMenuCaptions captions = EditMenuCaptions::Forms);

// Splits `text` at `separator` (trimmed; empty means a blank) into the
// caller's array, as many parts as it has elements: parts are not trimmed,
// elements without a part become empty, parts beyond the last are dropped.
void M_Carray(const QString& text, const QString& separator, QStringList& array);

// Start of the customer pick window: its key, its place and the customers
// from that key on (ctm_sv).
void Showinit(QWidget* form, db::DataSession& session, const QString& value, int top, int left);

}  // namespace zq::rt
