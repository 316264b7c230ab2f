/*
 * Sends a text message typed in a modal window as one HTTP GET to a gateway whose scheme, host,
 * port and timeout come from the runtime state. The window opens with the number its arguments
 * carry; `send` checks the input and settings, reads the account and password from the secret
 * store, has `smsRequest` build the URL and fetches it in the background. Failures found before
 * the fetch land in the same reply object as those of the fetch, so one tail reports both.
 */
#include "relations/sms.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cmath>

#include "framework/background.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/services/httpget.h"
#include "platform/services/secrets.h"
#include "relations/dial.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

Q_LOGGING_CATEGORY(lcSms, "zq.relations.sms")

namespace zq::relations {

bool smsFits(const QString& text) {
    // One character outside ASCII lowers the limit for the whole text: 100 letters fit, but 100
    // letters and one Chinese character make 101, over 70.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return text.toUcs4().size() <= (ascii ? 160 : 70);
}

namespace {

constexpr qsizetype kReplyCap = 64 * 1024;

// Whole seconds of _xsmstimeout (a day at most); 30 when it holds none.
int smsTimeout() {
    const double t = rt::state()._xsmstimeout;
    // The cap comes before the cast, so a huge setting cannot overflow int. Fractions are cut (2.9
    // gives 2), and 0.5 or NaN gives 30.
    return t >= 1 ? int(std::min(t, 86400.0)) : 30;
}

}  // namespace

std::optional<int> smsPort() {
    const double p = rt::state()._xsmsport;
    // Written as a negated range so that NaN is refused too; 8080.5 passes the range but fails the
    // whole-number test.
    if (!(p >= 1 && p <= 65535) || p != std::floor(p)) return std::nullopt;
    return int(p);
}

QUrl smsRequest(const QString& account, const QString& password, const QString& mobile, const QString& text) {
    const rt::State& s = rt::state();
    const QString host = s._xsmshost.trimmed();
    const std::optional<int> port = smsPort();
    // An empty QUrl is invalid, which is how `send` learns that no request could be built.
    if (host.isEmpty() || !port) return {};
    QUrl url;
    const QString scheme = s._xsmsscheme.trimmed().toLower();
    url.setScheme(scheme.isEmpty() ? QStringLiteral("http") : scheme);
    url.setHost(host);
    url.setPort(*port);
    url.setPath(QStringLiteral("/SmSendGet.asp"));
    // Every value fully encoded, so "&", "=", "+" and blanks stay inside it.
    const QList<std::pair<const char*, QString>> keys{
        {"username", account.trimmed()}, {"password", password.trimmed()}, {"dstaddr", mobile.trimmed()},
        {"DestName", QString()},         {"dlvtime", QString()},            {"vldtime", QString()},
        {"smbody", text.trimmed()},      {"response", QString()}};
    QStringList parts;
    for (const auto& [key, value] : keys)
        parts << QString::fromLatin1(key) + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
    // The values are already encoded ("a&b" is now "a%26b"), so strict mode takes the query
    // without repairing it.
    url.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return url;
}

Sms::Sms(const rt::WindowArgs& args) : StdForms(QStringLiteral("sms")) {
    setWindowTitle(QStringLiteral("發送簡訊視窗"));
    pxytype = 5;
    auto* l = new QVBoxLayout(form());
    m_mobile = textField(form(), QStringLiteral("mobile"), QStringLiteral("手機號碼"), 20);
    m_mobile->text1()->setValue(args.as<rt::OpenAt>().key.trimmed());
    l->addWidget(m_mobile);
    m_text = memoBox(form(), l, QStringLiteral("smbody"), QStringLiteral("簡訊內容"));
    connect(sendButtons(this, l, QStringLiteral("傳送"), QStringLiteral("離開")), &QPushButton::clicked, this, &Sms::send);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void Sms::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Only the first showing sets the focus; later ones leave it where the user put it.
    if (m_focused) return;
    m_focused = true;
    m_mobile->text1()->setFocus(Qt::OtherFocusReason);
}

void Sms::send() {
    if (m_sending) return;
    const QString mobile = m_mobile->text1()->text().trimmed(), text = m_text->value().trimmed();
    if (mobile.isEmpty() || text.isEmpty()) {
        msgbox(QStringLiteral("S 手機號碼或是簡訊內容未輸入"));
        return;
    }
    if (!smsFits(text)) {
        msgbox(QStringLiteral("S 簡訊長度不可超過70個中文字或160個英數字"));
        return;
    }
    if (setting::wizards::mailWindow() != QLatin1String("0")) {
        msgbox(QStringLiteral("S 簡訊發送功能未開啟,未傳送"));
        return;
    }
    // Tested ahead of `smsRequest`, whose empty result would not tell a bad port from a missing
    // host.
    if (!smsPort()) {
        msgbox(QStringLiteral("S 簡訊閘道連接埠(_xsmsport)設定為 %1,須為 1 到 65535 的整數,未傳送")
                   .arg(QString::number(rt::state()._xsmsport, 'g', 12)));
        return;
    }
    services::SecretStore& store = services::secretStore();
    QString error;
    const std::optional<QString> account = store.read(QStringLiteral("sms/account"), &error);
    // Skipped without an account, so `error` keeps the message of the first failed read.
    const std::optional<QString> password = account ? store.read(QStringLiteral("sms/password"), &error) : std::nullopt;
    const QUrl url = smsRequest(account.value_or(QString()), password.value_or(QString()), mobile, text);
    services::HttpReply reply;
    if (!account || !password) {
        reply.error = error.isEmpty() ? QStringLiteral("no gateway account in the keyring") : error;
    } else if (!url.isValid()) {
        reply.error = QStringLiteral("no gateway host");
    } else {
        // Turns away a second click while the request runs, which would send the message twice.
        m_sending = true;
        const int timeout = smsTimeout();
        fw::runInBackground(this, QStringLiteral("簡訊傳送中,請稍候..."), [&](const std::atomic<bool>& stop) {
            // Writes to locals of `send` by reference, so the background call must not return
            // before this work has ended.
            reply = services::httpGet(url, {timeout, kReplyCap, &stop});
        });
        m_sending = false;
    }
    if (reply.cancelled) {
        // The gateway may have the request already: sending again could send it twice.
        msgbox(QStringLiteral("S 已取消傳送,簡訊閘道可能已收到此簡訊,請查明後再傳送"));
        return;
    }
    // The cause goes to the log only; the text stays in the window for another try.
    if (!reply.ok) {
        qCWarning(lcSms).noquote() << "text message not sent:" << reply.error;
        msgbox(QStringLiteral("S 傳送有誤,請檢查"));
        return;
    }
    msgbox(QStringLiteral("S已成功傳送"));
    m_text->setValue(QString());
    release();
}

QWidget* makeSms(const rt::WindowArgs& args) {
    auto* w = new Sms(args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::relations
