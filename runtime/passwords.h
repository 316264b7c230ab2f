#pragma once
// Stored passwords of the users table (tr.usermark.logid): an Argon2id hash
// in its encoded form, salt and parameters included. Verification runs in
// constant time. The login and the users window read ids and passwords
// through the same normalisation below.
#include <QString>
#include <QStringList>
#include <QVector>

class QLineEdit;

namespace zq::db {
class Database;
}

namespace zq::rt {

// What of a user id counts: the blanks at both ends removed, cut to
// kUserIdWidth characters. The login matches it with the first
// kUserIdWidth characters of the stored id; the users window stores it so.
inline constexpr int kUserIdWidth = 10;
QString normalizeUserId(const QString& id);
// What of a password counts: the blanks at both ends removed, cut to
// kPasswordWidth characters. Hashing and checking both apply it.
inline constexpr int kPasswordWidth = 15;
QString normalizePassword(const QString& password);

// Makes `box` a password box: every typed character shows as "*".
void maskPassword(QLineEdit* box);

// The stored form of a password: "$argon2id$…". Empty when hashing failed
// (out of memory).
QString hashPassword(const QString& password);

// True when `stored` is in the stored form; any other text is a password
// held as typed by earlier data.
bool isPasswordHash(const QString& stored);

enum class PasswordCheck {
    Mismatch,
    Match,
    MatchRehash,  // matches, but the stored value is plain text or uses weaker parameters
};

// Checks a typed password against a stored value. A value not in the stored
// form is compared as plain text, trailing blanks ignored.
PasswordCheck verifyPassword(const QString& stored, const QString& typed);

// One rights row of a user: menu pair and its ten-flag rights text.
struct UserRight {
    int column = 0;
    int row = 0;
    QString rights;
};

// The login's check of a user id and password against tr.usermark and
// tr.useritem. The id is normalised and matched with the first
// kUserIdWidth characters of the stored ids, the first user in table order
// counting. A password held as typed is replaced by its stored form once it
// matched.
struct LoginCheck {
    enum Result { Ok, NoUser, WrongPassword, NoRights };
    Result result = NoUser;
    QString logno;              // the matched user's stored id, trimmed
    QVector<UserRight> rights;  // the user's rights rows in table order (Ok only)
    QStringList skipped;        // funno values that name no menu pair
};
LoginCheck checkLogin(db::Database& db, const QString& id, const QString& password);

// The rights pair whose first flag makes a user an administrator: the
// settings window.
inline constexpr int kAdminColumn = 8, kAdminRow = 3;
// The logged-in user is an administrator; anyone is while login is off (1/40).
bool isAdministrator();

}  // namespace zq::rt
