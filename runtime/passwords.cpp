/*
 * Turns typed passwords into Argon2id text, checks them against stored values, and runs the login
 * on top of both. Hashing and checking send the typed password through the same stripping and cut,
 * so changing either step can shut out users whose hash was made under the old rule. checkLogin()
 * finds the user, verifies the password, renews an outdated stored value, and only then reads the
 * rights rows. isAdministrator() works apart from that, on the rights held in the shared state.
 */
#include "runtime/passwords.h"

#include <sodium.h>

#include <QByteArray>
#include <QDebug>
#include <QLineEdit>
#include <QProxyStyle>

#include "platform/db/database.h"
#include "runtime/menu.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {

// The box's own style but for the character a password shows.
class StarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* answer) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return u'*';
        return QProxyStyle::styleHint(hint, option, widget, answer);
    }
};

}  // namespace

void maskPassword(QLineEdit* box) {
    // QWidget::setStyle() does not take ownership, so the box is made the parent and the style is
    // deleted with it.
    auto* style = new StarStyle;
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}

namespace {

// Argon2id at libsodium's interactive level: 2 passes over 64 MiB.
constexpr unsigned long long kOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
// The build stops if the library's constants ever fall below these floors.
static_assert(kOpsLimit >= 2, "at least two passes");
static_assert(kMemLimit >= 19u * 1024u * 1024u, "at least 19 MiB");

bool sodiumReady() {
    // The local static runs sodium_init() once, even with several threads. The call answers 1 when
    // the library was already initialised, hence >= 0 and not == 0.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Removes the space character only; a tab stays, unlike with trimmed(). The end is found first and
// bounds the second loop, so a text of blanks gives an empty one.
QString stripBlanks(const QString& s, bool leading) {
    int begin = 0, end = int(s.size());
    while (end > 0 && s.at(end - 1) == u' ') --end;
    if (leading)
        while (begin < end && s.at(begin) == u' ') ++begin;
    return s.mid(begin, end - begin);
}

QByteArray digest(const QByteArray& text) {
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), size_t(out.size()),
                       reinterpret_cast<const unsigned char*>(text.constData()), size_t(text.size()), nullptr, 0);
    return out;
}

}  // namespace

// Stripping comes before the cut, so leading blanks use up none of the width: two blanks and ten
// letters keep all ten letters.
QString normalizeUserId(const QString& id) { return stripBlanks(id, true).left(kUserIdWidth); }

QString normalizePassword(const QString& password) { return stripBlanks(password, true).left(kPasswordWidth); }

QString hashPassword(const QString& password) {
    if (!sodiumReady()) return {};
    const QByteArray plain = normalizePassword(password).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // A fresh salt is drawn inside the call, so the same password hashed twice gives two different
    // texts. Stored values can therefore be checked only through verifyPassword(), not by
    // comparing hashes.
    if (crypto_pwhash_str(out, plain.constData(), size_t(plain.size()), kOpsLimit, kMemLimit) != 0) return {};
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

PasswordCheck verifyPassword(const QString& stored, const QString& typed) {
    if (!sodiumReady()) return PasswordCheck::Mismatch;
    const QByteArray plain = normalizePassword(typed).toUtf8();
    if (isPasswordHash(stored)) {
        // The library reads the encoded text to its very end, so blanks padding the stored value
        // would make a correct password fail.
        const QByteArray hash = stored.trimmed().toLatin1();
        if (crypto_pwhash_str_verify(hash.constData(), plain.constData(), size_t(plain.size())) != 0)
            return PasswordCheck::Mismatch;
        // The password has matched by now; a non-zero answer only says that the hash was made with
        // other limits than today's, or could not be read for them.
        return crypto_pwhash_str_needs_rehash(hash.constData(), kOpsLimit, kMemLimit) == 0 ? PasswordCheck::Match
                                                                                        : PasswordCheck::MatchRehash;
    }
    // Plain text of earlier data: compared through digests of equal length.
    const QByteArray a = digest(stripBlanks(stored, false).toUtf8()), b = digest(plain);
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0 ? PasswordCheck::MatchRehash
                                                                              : PasswordCheck::Mismatch;
}

LoginCheck checkLogin(db::Database& db, const QString& id, const QString& password) {
    LoginCheck out;
    const QString typedId = normalizeUserId(id);
    // An id of blanks ends here with the default result NoUser, before any query runs.
    if (typedId.isEmpty()) return out;
    const QString users = db.dialect().qualified(QStringLiteral("tr"), QStringLiteral("usermark"));
    const QString items = db.dialect().qualified(QStringLiteral("tr"), QStringLiteral("useritem"));
    const QString rowid = db::Dialect::quote(db::rowidName());

    const auto found =
        db.rows(QStringLiteral("SELECT %1, logid, logno FROM %2 WHERE substr(logno, 1, %3) = ? ORDER BY %1")
                    .arg(rowid, users)
                    .arg(kUserIdWidth),
                {typedId});
    if (found.isEmpty()) return out;
    const QString logno = stripBlanks(found.first().value(2).toString(), true);
    out.logno = logno;
    const QString stored = found.first().value(1).toString();
    const PasswordCheck check = verifyPassword(stored, password);
    if (check == PasswordCheck::Mismatch) {
        out.result = LoginCheck::WrongPassword;
        return out;
    }
    // Renewing needs the typed password, which is at hand only during a login. If hashing fails,
    // the old value stays and the login goes on. The row is addressed by its row id, so another
    // user whose id begins with the same characters is not touched.
    if (check == PasswordCheck::MatchRehash) {
        const QString hash = hashPassword(password);
        if (!hash.isEmpty())
            db.exec(QStringLiteral("UPDATE %1 SET logid = ? WHERE %2 = ?").arg(users, rowid),
                    {hash, found.first().value(0)});
    }

    const auto rows = db.rows(QStringLiteral("SELECT funno, usright FROM %1 WHERE logno = ? ORDER BY %2").arg(items, rowid),
                              {logno});
    // Having no rows refuses the login, but rows that all fail to parse do not: the result is then
    // Ok with empty rights and the codes in skipped.
    if (rows.isEmpty()) {
        out.result = LoginCheck::NoRights;
        return out;
    }
    for (const auto& r : rows) {
        UserRight right;
        const QString funno = r.value(0).toString();
        if (!parseFunno(funno, &right.column, &right.row)) {
            qWarning("rights row of user %s skipped: function code \"%s\" names no menu pair",
                     qUtf8Printable(logno), qUtf8Printable(funno));
            out.skipped << funno;
            continue;
        }
        right.rights = r.value(1).toString();
        out.rights << right;
    }
    out.result = LoginCheck::Ok;
    return out;
}

bool isAdministrator() {
    if (!setting::system::logins.flag()) return true;
    // An empty rights text does not start with "1", so it counts as no administrator.
    return state().ur(kAdminColumn, kAdminRow).startsWith(u'1');
}

}  // namespace zq::rt
