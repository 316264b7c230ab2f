/*
 * Sends mail through the desktop's mail program or over SMTP, sends faxes through a configured
 * command, and holds helpers for server names, Chinese text conversion and edit menus. Both SMTP
 * routes take the host from the runtime settings and end in deliver, where a live SmtpSendOverride
 * replaces the real sender. A fax needs its calls in order: MSFaxon, MSFaxSetdoc, MSFaxsend,
 * MSFaxoff. They share one FaxSession, whose npassokmark rises from 1 to 3 or turns negative at
 * the step that failed.
 */
#include "runtime/mail.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/dial/calltables.h"
#include "platform/mail/mailclient.h"
#include "platform/services/chinese.h"
#include "platform/services/fax.h"
#include "platform/services/keyboard.h"
#include "platform/services/osinfo.h"
#include "platform/services/secrets.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"

Q_LOGGING_CATEGORY(lcMail, "zq.mail")
Q_LOGGING_CATEGORY(lcFax, "zq.fax")

namespace zq::rt {

namespace {


const QString kAccountKey = QStringLiteral("smtp/account");
const QString kPasswordKey = QStringLiteral("smtp/password");

const SmtpSendOverride::Send* g_sendOverride = nullptr;

QString firstWord(const QString& text) { return text.trimmed().section(u' ', 0, 0); }

QString machineName() { return QSysInfo::machineHostName().trimmed(); }

}  // namespace

// ---- Mail client ----

void zqmail(const QString& lcmailaddress, const QString& lcmailsub, const QString& lcmailtext,
            const QString& lcmailattachfile) {
    mail::Draft draft;
    // Empty parts, as between two separators, are dropped; with no address at all the draft still
    // goes to the mail program, without a recipient.
    for (const QString& to : lcmailaddress.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!to.trimmed().isEmpty()) draft.to << to.trimmed();
    if (!lcmailsub.trimmed().isEmpty()) draft.subject = lcmailsub;
    if (!lcmailtext.trimmed().isEmpty()) draft.body = lcmailtext;
    if (!lcmailattachfile.trimmed().isEmpty()) {
        const QFileInfo file(lcmailattachfile.trimmed());
        if (!file.isFile()) {
            const QString why = QStringLiteral("attachment not found: ") + lcmailattachfile.trimmed();
            qCWarning(lcMail).noquote() << why;
            throw MailClientError(why);
        }
        draft.attachments << file.absoluteFilePath();
    }
    QString program = state()._xmailclient.trimmed();
    if (program.isEmpty()) program = QStringLiteral("xdg-email");
    const mail::LaunchResult r = mail::openCompose(program, draft);
    if (!r.ok) {
        qCWarning(lcMail).noquote() << r.error;
        throw MailClientError(r.error);
    }
}

bool zqmailOrWarn(const QString& lcmailaddress, const QString& lcmailsub, const QString& lcmailtext,
                  const QString& lcmailattachfile) {
    try {
        zqmail(lcmailaddress, lcmailsub, lcmailtext, lcmailattachfile);
        return true;
    } catch (const MailClientError&) {
        // A missing attachment ends here too, since zqmail throws the same type for it; the
        // precise reason is in the log only. Other exceptions pass through.
        msgbox(txt(u"W電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
        return false;
    }
}

// ---- SMTP ----

mail::SmtpServer smtpServer() {
    mail::SmtpServer s;
    s.host = state()._xsmtphost.trimmed();
    // Port 465 and TLS from the first byte belong together; changing one alone breaks the
    // connection. The host may come back empty, which the callers test.
    s.port = 465;
    s.transport = mail::Transport::ImplicitTls;
    return s;
}

// Overrides nest: each remembers the one before and its destructor restores it, so they must end
// in reverse order. The global points at a member, so the object must keep its address.
SmtpSendOverride::SmtpSendOverride(Send send) : send_(std::move(send)), previous_(g_sendOverride) {
    g_sendOverride = &send_;
}

SmtpSendOverride::~SmtpSendOverride() { g_sendOverride = previous_; }

bool setSmtpLogin(const QString& account, const QString& password, QString* error) {
    services::SecretStore& store = services::secretStore();
    // The password is written only after the account was stored. If the password then fails, the
    // new account name stays in the store and the result is false.
    return store.write(kAccountKey, account, error) && store.write(kPasswordKey, password, error);
}

namespace {

// The stop box of a failed send; the numbers right-aligned in ten characters.
bool sendFailed(int code, int line, const QString& message) {
    msgbox(QStringLiteral("W錯誤代號: %1\n錯誤行號: %2\n錯誤訊息: ").arg(code, 10).arg(line, 10) + message);
    return false;
}

// The files of an attachments text.
QStringList attachmentFiles(const QString& attachments) {
    QStringList files;
    if (attachments.isEmpty()) return files;
    auto add = [&files](const QString& part) {
        const QFileInfo f(part);
        if (f.isFile()) files << f.absoluteFilePath();
    };
    if (!attachments.contains(u';')) {
        add(attachments);
        return files;
    }
    // M_Carray fills a fixed number of slots, so at most 99 paths are taken. The loop ends at the
    // first empty part: "a;b;" gives a and b, but "a;;b" only a.
    QStringList parts(99);
    M_Carray(attachments, QStringLiteral(";"), parts);
    for (const QString& part : parts) {
        if (part.isEmpty()) break;
        add(part);
    }
    return files;
}

mail::SmtpResult deliver(const mail::SmtpServer& server, const mail::SmtpLogin& login, const mail::SmtpMessage& m) {
    return g_sendOverride ? (*g_sendOverride)(server, login, m) : mail::sendSmtp(server, login, m);
}

// The keyring's account, or nullopt with the reason in words.
std::optional<mail::SmtpLogin> keyringLogin(QString* why) {
    services::SecretStore& store = services::secretStore();
    QString error;
    const auto account = store.read(kAccountKey, &error);
    // Read only when the account was found. Below, an empty `error` is reported as a login not set
    // up, any other as a failed read.
    const auto password = account ? store.read(kPasswordKey, &error) : std::nullopt;
    if (!account || !password || account->isEmpty() || password->isEmpty()) {
        *why = error.isEmpty() ? QStringLiteral("未設定郵件帳號或密碼") : QStringLiteral("無法讀取郵件帳號: ") + error;
        return std::nullopt;
    }
    return mail::SmtpLogin{*account, *password};
}

bool sendMail(const QString& from, const QString& to, const QString& subject, const QString& body,
              const QString& attachments, const mail::SmtpLogin& login) {
    const mail::SmtpServer server = smtpServer();
    if (server.host.isEmpty()) return sendFailed(0, 2, QStringLiteral("未設定郵件伺服器"));

    mail::SmtpMessage m;
    m.from = from;
    m.to = to;
    // The sender gets a blind copy of mail sent this way; sendSmtpMail adds none.
    m.bcc << from;
    m.subject = subject;
    m.body = body;
    // Only the first six characters decide, in upper or lower case; a leading blank or a doctype
    // line makes the mail plain text.
    m.html = body.left(6).toUpper() == QLatin1String("<HTML>");
    m.attachments = attachmentFiles(attachments);

    const mail::SmtpResult r = deliver(server, login, m);
    if (!r.ok) {
        qCWarning(lcMail).noquote() << "mail not sent:" << r.code << r.message;
        // The second number tells the step in the box: 1 no login, 2 no server, 3 a failure
        // without a code, 5 a failure with one.
        return sendFailed(r.code, r.code == 0 ? 3 : 5, r.message);
    }
    msgbox(QStringLiteral("S郵件已傳送成功至\n") + to);
    return true;
}

}  // namespace

// Takes the login from the keyring; the overload with account and password does not touch it. The
// server is that of the settings in both.
bool SendMailByGmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachments) {
    QString why;
    const std::optional<mail::SmtpLogin> login = keyringLogin(&why);
    if (!login) return sendFailed(0, 1, why);
    return sendMail(from, to, subject, body, attachments, *login);
}

// For callers that handle failure themselves: it shows no box and returns the reason, with code 0
// when the host or the login is missing.
mail::SmtpResult sendSmtpMail(const QString& to, const QString& subject, const QString& body,
                              const QStringList& attachments) {
    const mail::SmtpServer server = smtpServer();
    if (server.host.isEmpty()) return {false, 0, QStringLiteral("未設定郵件伺服器")};
    QString why;
    const std::optional<mail::SmtpLogin> login = keyringLogin(&why);
    if (!login) return {false, 0, why};
    mail::SmtpMessage m;
    QStringList company;
    const QString own = state()._xmail.trimmed();
    // The configured address is used only if it parses to exactly one address; otherwise the
    // login's user name stands in as sender.
    m.from = !own.isEmpty() && mail::parseAddresses(own, &company) && company.size() == 1 ? own : login->user;
    m.to = to;
    m.subject = subject;
    m.body = body;
    m.attachments = attachments;
    const mail::SmtpResult r = deliver(server, *login, m);
    if (!r.ok) qCWarning(lcMail).noquote() << "mail not sent:" << r.code << r.message;
    return r;
}

bool SendMailByGmail(const QString& from, const QString& to, const QString& subject, const QString& body,
                     const QString& attachments, const QString& account, const QString& password) {
    return sendMail(from, to, subject, body, attachments, {account, password});
}

// ---- Fax ----

void MSFaxon(FaxSession& fax, const QString& server) {
    QString name = firstWord(server);
    if (name.isEmpty()) name = firstWord(machineName());
    // Cleared before the test, so a failed connection leaves no server or document from an earlier
    // fax, and the later steps refuse to run.
    fax.ofaxserver.clear();
    fax.ofaxdoc.clear();
    QString why;
    if (!services::FaxCommand(state()._xfaxcmd).available(&why)) {
        qCWarning(lcFax).noquote() << "no fax connection:" << why;
        fax.npassokmark = -1;
        return;
    }
    fax.ofaxserver = name;
    fax.npassokmark = 1;
}

void MSFaxSetdoc(FaxSession& fax, const QString& file) {
    if (file.trimmed().isEmpty()) {
        msgbox(QStringLiteral("W未設定傳真文件檔!"));
        fax.npassokmark = -2;
        return;
    }
    const QFileInfo doc(file.trimmed());
    if (fax.ofaxserver.isEmpty() || !doc.isFile() || !doc.isReadable()) {
        qCWarning(lcFax).noquote() << (fax.ofaxserver.isEmpty() ? QStringLiteral("no fax connection")
                                                                : QStringLiteral("cannot read ") + file.trimmed());
        fax.npassokmark = -2;
        return;
    }
    fax.ofaxdoc = doc.absoluteFilePath();
    fax.npassokmark = 2;
}

void MSFaxsend(FaxSession& fax, const QString& name, const QString& number, const QString& sender,
               const QString& senderFax) {
    if (number.trimmed().isEmpty()) {
        msgbox(QStringLiteral("W未設定傳真號碼!"));
        fax.npassokmark = -3;
        return;
    }
    if (const QChar bad = services::faxNumberFault(number); !bad.isNull()) {
        msgbox(bad == u'-' ? QStringLiteral("W傳真號碼不可以「-」開頭")
                   : QStringLiteral("W傳真號碼不可含有「%1」,只能有%2").arg(QString(bad), dial::dialableCharacters()));
        fax.npassokmark = -3;
        return;
    }
    // Tests the session's fields rather than the mark, so a second fax with the same document
    // needs no new MSFaxSetdoc.
    if (fax.ofaxserver.isEmpty() || fax.ofaxdoc.isEmpty()) {
        qCWarning(lcFax) << "fax not sent: no connection or no document";
        fax.npassokmark = -3;
        return;
    }
    services::FaxJob job{fax.ofaxserver, fax.ofaxdoc, number.trimmed(), name, sender, senderFax};
    const services::FaxResult r = services::FaxCommand(state()._xfaxcmd).send(job);
    if (!r.ok) {
        qCWarning(lcFax).noquote() << "fax not sent:" << r.error;
        fax.npassokmark = -3;
        return;
    }
    fax.njobno = r.jobNumber;
    fax.npassokmark = 3;
}

// Leaves npassokmark and njobno, so the result can still be read after closing.
void MSFaxoff(FaxSession& fax) {
    fax.ofaxdoc.clear();
    fax.ofaxserver.clear();
}

// ---- Database servers ----

bool GetSQLServersList(QStringList& servers) {
    // Starts with one empty entry, so the caller has an element even when nothing is found; the
    // first name replaces it and later ones are appended.
    servers = QStringList{QString()};
    QString computer = qEnvironmentVariable("COMPUTERNAME").trimmed();
    if (computer.isEmpty()) computer = machineName();
    msgbox(QStringLiteral("C 尋找可用的 SQL 伺服器 ... 請稍待"));

    const db::OpenOptions options = connectionOptions(QDir::currentPath());
    if (options.engine == db::Engine::PostgreSQL) {
        QString hosts;  // no host: the server of this machine
        for (const QString& item : options.connection.split(u';'))
            if (item.section(u'=', 0, 0).trimmed().compare(u"host", Qt::CaseInsensitive) == 0)
                hosts = item.section(u'=', 1).trimmed();
        QSet<QString> seen;
        for (QString name : hosts.split(u',')) {
            name = name.trimmed();
            // The ways to name this machine, such as no name, a socket path or a loopback host,
            // become the computer name; `seen` ignores case. On a computer PC, "/tmp,DB1,db1"
            // gives PC and DB1, which the sort turns round.
            if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'@') || mail::isLoopbackHost(name) ||
                name.compare(u"(local)", Qt::CaseInsensitive) == 0)
                name = computer;
            if (name.isEmpty() || seen.contains(name.toLower())) continue;
            seen.insert(name.toLower());
            if (servers.first().isEmpty())
                servers.first() = name;
            else
                servers << name;
        }
    }
    std::sort(servers.begin(), servers.end());
    clearWaitWindow();
    return true;
}

// ---- Services ----

void decl_winapi() {}

void decl_activekb() {
    services::KeyboardLayouts& kb = services::keyboardLayouts();
    kb.load(QLatin1String(services::kEnglishLayoutId), true);
    kb.load(QLatin1String(services::kChineseLayoutId), true);
}

// Goes through Unicode. Without `simplify` the traditional characters stay, which GBK can also
// hold.
QByteArray big2gb(const QByteArray& big5, bool simplify) {
    QString text = codepage::fromBig5(big5);
    if (simplify) text = services::toSimplified(text);
    return codepage::toGbk(text);
}

// The step to traditional characters is not optional here: Big5 lacks the characters that exist
// only in simplified form.
QByteArray gb2big(const QByteArray& gbk) {
    return codepage::toBig5(services::toTraditional(codepage::fromGbk(gbk)));
}

// Rewrites the text and memo columns of a table in traditional (BIG) or simplified (GB)
// characters. Another kind leaves `convert` null, and the table is then only opened and closed.
void setdb_code(db::DataSession& session, const QString& table, const QString& kind) {
    const Answer<db::Cursor*> opened = openonly(session, table);
    if (!opened) {
        if (!opened.warning.isEmpty()) msgbox(opened.warning);
        return;
    }
    db::Cursor* cursor = opened.value;
    const QString alias = cursor->alias();
    const db::TableDef* def = cursor->updateTable();
    const QString k = kind.trimmed().toUpper();
    QString (*convert)(const QString&) = nullptr;
    if (k == QLatin1String("BIG"))
        convert = services::toTraditional;
    else if (k == QLatin1String("GB"))
        convert = services::toSimplified;

    if (def && convert) {
        QStringList fields;
        for (const db::FieldDef& f : def->fields)
            if (f.type == db::FieldType::C || f.type == db::FieldType::M) fields << f.name;
        db::Database& db = session.database();
        const QString target =
            def->db == QLatin1String("temp") ? db.tempQualified(def->name) : db.dialect().qualified(def->db, def->name);
        if (!fields.isEmpty()) {
            // The row id comes first, so fields start at index 1 below, while the update binds it
            // last, for the WHERE clause.
            QStringList columns{db::Dialect::quote(db::rowidName())}, sets;
            for (const QString& f : fields) {
                columns << db::Dialect::quote(f);
                sets << db::Dialect::quote(f) + QStringLiteral(" = ?");
            }
            const QString select = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), target);
            const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                       .arg(target, sets.join(u','), db::Dialect::quote(db::rowidName()));
            // Inside a caller's transaction the updates join it and the commit is left to the
            // caller; only otherwise is one opened and committed here.
            const bool own = !db.inTransaction();
            try {
                std::optional<db::Transaction> tx;
                if (own) tx.emplace(db);
                for (const QVariantList& row : db.rows(select)) {
                    QVariantList values;
                    bool changed = false;
                    for (int i = 1; i < row.size(); ++i) {
                        const QString before = row.at(i).toString();
                        const QString after = convert(before);
                        changed = changed || after != before;
                        values << after;
                    }
                    if (!changed) continue;
                    values << row.first();
                    db.exec(update, values);
                }
                if (tx) tx->commit();
            } catch (const db::DbError& e) {
                msgbox(u'W' + e.message());
            }
        }
    }
    // Reached after a database error as well, so the cursor opened above does not stay open.
    session.close(alias);
}

QString getOS() { return services::osName(services::currentOs()); }

namespace {

// Runs an edit command on the control, or on the line edit inside it.
void runEdit(QWidget* target, const char* slot) {
    if (!target) return;
    // False when the control has no such slot. Then the line edit inside it is tried: a combo
    // box's own first, else one found among its children.
    if (QMetaObject::invokeMethod(target, slot)) return;
    QLineEdit* line = nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(target)) line = combo->lineEdit();
    if (!line) line = target->findChild<QLineEdit*>();
    if (line) QMetaObject::invokeMethod(line, slot);
}

}  // namespace

// With a null `parent` the caller owns the menu and must delete it, as tool_menu_model does.
QMenu* editShortcutMenu(QWidget* target, QWidget* parent, EditMenuCaptions captions) {
    struct Item {
        const char16_t* chinese;
        const char16_t* libraryChinese;
        const char* slot;
    };
    static const Item items[] = {
        {u"剪  下", u"剪  下", "cut"},
        {u"複  製", u"覆  製", "copy"},
        {u"貼 上", u"貼 上", "paste"},
        {u"全 選", u"全 選", "selectAll"},
    };
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("tool_menu_model"));
    const bool library = captions == EditMenuCaptions::Library;
    // The control may be gone when an entry is chosen; the QPointer is then null and runEdit
    // returns at once.
    QPointer<QWidget> t(target);
    for (const Item& item : items) {
        const QString caption = library ? txtIn(u"library", item.libraryChinese) : txt(item.chinese);
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(item.slot));
        const char* slot = item.slot;
        QObject::connect(a, &QAction::triggered, menu, [t, slot] { runEdit(t.data(), slot); });
    }
    return menu;
}

void tool_menu_model() {
    // exec blocks until the menu closes, so the unique_ptr can delete it on return. The target is
    // the widget with the focus before the menu opens; null is allowed.
    std::unique_ptr<QMenu> menu(editShortcutMenu(QApplication::focusWidget(), nullptr, EditMenuCaptions::Library));
    menu->exec(QCursor::pos());
}

// Splits into an array of fixed size: surplus elements are emptied and surplus text is dropped.
// For "a;b" and three elements, start goes 0, 2, 4; 4 is past the length 3, so the third is
// cleared.
void M_Carray(const QString& text, const QString& separator, QStringList& array) {
    // The separator is trimmed, so ", " splits at the comma and the blank stays with the next
    // part; a blank separator means one space.
    QString sep = separator.trimmed();
    if (sep.isEmpty()) sep = QStringLiteral(" ");
    qsizetype start = 0;
    for (QString& element : array) {
        if (start > text.size()) {
            element.clear();
            continue;
        }
        qsizetype at = text.indexOf(sep, start);
        if (at < 0) at = text.size();
        element = text.mid(start, at - start);
        start = at + sep.size();
    }
}

void Showinit(QWidget* form, db::DataSession& session, const QString& value, int top, int left) {
    // Set before the view is queried, so that the query run below can use the new value.
    session.setPkeyvalue(value);
    if (form) form->move(left, top);
    if (db::Cursor* c = session.cursor(QStringLiteral("ctm_sv")))
        c->requery();
    else
        session.openView(QStringLiteral("ctm_sv"));
}

}  // namespace zq::rt
