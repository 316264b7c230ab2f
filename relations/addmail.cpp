/*
 * Sends one mail message, through the mail client's window or over SMTP. Addmail::send() collects
 * the field texts and hands them to sendOne(), which cleans the header texts and checks addresses
 * and attachment before either route starts. The fields are built from one table in the
 * constructor and found again later by object name.
 */
#include "relations/addmail.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "masterdata/partners.h"
#include "platform/mail/smtp.h"
#include "platform/text/text.h"
#include "relations/dial.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

Q_LOGGING_CATEGORY(lcAddmail, "zq.relations.mail")

namespace zq::relations {

QString headerText(const QString& text) {
    QString t = text;
    // A line break would end the mail header early. Breaks are removed without a space in their
    // place, so "Hello\r\nWorld" becomes "HelloWorld".
    t.remove(u'\r');
    t.remove(u'\n');
    return t.trimmed();
}

bool sendOne(const QString& to, const QString& subject, const QString& body, const QString& attachment,
             bool clientWindow, QString* why) {
    const QString recipient = headerText(to), title = headerText(subject), file = attachment.trimmed();
    QStringList addresses;
    QString error;
    // An address that cannot be parsed is refused on both routes; only an empty list is left to
    // the client window by the next test.
    if (!mail::parseAddresses(recipient, &addresses, &error)) {
        *why = error;
        return false;
    }
    if (addresses.isEmpty() && !clientWindow) {
        *why = QStringLiteral("no recipient");
        return false;
    }
    // A blank path means no attachment. A folder is refused as well as a missing file.
    if (!file.isEmpty() && !QFileInfo(file).isFile()) {
        *why = QStringLiteral("attachment not found: ") + file;
        return false;
    }
    if (clientWindow) {
        // The client route reports failure by exception, which is turned into the same false and
        // reason as SMTP gives. Other exception types pass on to the caller.
        try {
            rt::zqmail(recipient, title, body, file);
        } catch (const rt::MailClientError& e) {
            *why = e.message();
            return false;
        }
        return true;
    }
    const mail::SmtpResult r =
        rt::sendSmtpMail(recipient, title, body, file.isEmpty() ? QStringList() : QStringList{QFileInfo(file).absoluteFilePath()});
    // `why` is written only on failure, so callers should look at it only after false.
    if (!r.ok) *why = r.message;
    return r.ok;
}

namespace {

// The mail container whose send is the window's.
class AddmailButton : public fw::Msmail {
public:
    AddmailButton(Addmail* owner, QWidget* parent) : Msmail(parent), m_owner(owner) {}
    bool send() override { return m_owner->send(); }

private:
    Addmail* m_owner;
};

}  // namespace

Addmail::Addmail(const rt::WindowArgs& args) : StdForms(QStringLiteral("addmail")) {
    setWindowTitle(QStringLiteral("郵件傳送視窗"));
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    const auto party = args.as<md::PartyRequest>();
    // These names become the object names that send() and chooseAttachment() look up, so renaming
    // one means changing it there too. The caller's party fills number, type, name and address;
    // the other fields start blank.
    const struct {
        const char* name;
        const char16_t* caption;
        int width;
        QString value;
        bool readOnly;
    } fields[] = {{"ctmno", u"代        號", 10, party.no, true},   {"ttype", u"類別", 10, party.type, true},
                  {"ctmname", u"名　　稱", 50, party.name, false}, {"attention", u"ATTN.", 30, QString(), false},
                  {"email", u"EMAIL", 60, party.email, false},     {"subject", u"主      題", 60, QString(), false},
                  {"attach", u"郵件附件", 60, QString(), false}};
    for (const auto& f : fields) {
        fw::Getkey* g = textField(form(), QString::fromLatin1(f.name), QString::fromUtf16(f.caption), f.width);
        g->text1()->setValue(f.value.trimmed());
        if (f.readOnly) g->text1()->setEnabled(false);
        // Only the attachment shares its row with a button; the other fields go straight into the
        // column.
        if (QLatin1String(f.name) == QLatin1String("attach")) {
            auto* row = new QHBoxLayout;
            row->addWidget(g);
            auto* choose = new fw::Scmdbtn(QString(), form());
            choose->setObjectName(QStringLiteral("attachbtn"));
            choose->setToolTip(QStringLiteral("輸選擇附件檔案"));
            fw::setPicture(choose, QStringLiteral("zqseek.bmp"));
            connect(choose, &QPushButton::clicked, this, &Addmail::chooseAttachment);
            row->addWidget(choose);
            l->addLayout(row);
        } else {
            l->addWidget(g);
        }
    }
    l->addWidget(new QLabel(QStringLiteral("內      容"), form()));
    m_body = new fw::Textget(form());
    m_body->setObjectName(QStringLiteral("mailtext"));
    l->addWidget(m_body);
    auto* buttons = new QHBoxLayout;
    m_mail = new AddmailButton(this, form());
    buttons->addWidget(m_mail);
    auto* exit = new fw::Scmdbtn(QStringLiteral("離開"), form());
    exit->setObjectName(QStringLiteral("exitbtn"));
    connect(exit, &QPushButton::clicked, this, &StdForms::release);
    buttons->addWidget(exit);
    l->addLayout(buttons);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// An unknown name gives null, and the callers here use the result without a test, so they must
// pass names from the constructor's table.
fw::Getkey* Addmail::field(const QString& name) const { return form()->findChild<fw::Getkey*>(name); }

void Addmail::chooseAttachment() {
    QFileDialog dialog(this, QStringLiteral("請選擇檔案:"));
    dialog.setObjectName(QStringLiteral("attachdialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
    // Cancelling keeps the path already in the field, and a new choice replaces it.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        field(QStringLiteral("attach"))->text1()->setValue(dialog.selectedFiles().first());
}

bool Addmail::send() {
    auto text = [this](const char* name) { return field(QString::fromLatin1(name))->text1()->text(); };
    QString why;
    // The setting is read at each send, so a change works without reopening the window.
    const bool clientWindow = setting::wizards::mailWindow.flag();
    if (sendOne(text("email"), text("subject"), m_body->value(), text("attach"), clientWindow, &why)) return true;
    // The detailed reason goes to the log only; the user gets one fixed message whatever went
    // wrong.
    qCWarning(lcAddmail).noquote() << "mail not sent:" << why;
    msgbox(txt(u"W電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
    return false;
}

QWidget* makeAddmail(const rt::WindowArgs& args) {
    auto* w = new Addmail(args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::relations
