/*
 * Keeps the registry of helper functions that layout expressions call, and formats dates for one
 * of them. The registry is a map that is filled with built-ins on first use; add() and remove()
 * change it and all() copies it, each under the same mutex, so a copy already taken is not touched
 * by later changes. The built-ins measure text in Big5 bytes through the codepage helpers and take
 * their arguments by position with textArg and intArg.
 */
#include "platform/report/functions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <mutex>
#include <stdexcept>

#include "platform/codepage/codepage.h"
#include "platform/report/picture.h"

namespace zq::report {

namespace {

QString textArg(const QVariantList& a, int i) {
    if (i >= a.size() || !a[i].isValid() || a[i].isNull()) return {};
    return a[i].toString();
}

// An absent argument gives `def`, but one that is there and not numeric throws, which fails the
// expression with this text. Large values are clamped before the cast, because converting a double
// beyond the range of int is undefined; fractions are cut toward zero.
int intArg(const QVariantList& a, int i, int def) {
    if (i >= a.size() || !a[i].isValid()) return def;
    bool ok = false;
    double d = a[i].toDouble(&ok);
    if (!ok) throw std::invalid_argument("argument " + std::to_string(i + 1) + " is not a number");
    if (d > 1e6) return 1000000;
    if (d < -1e6) return -1000000;
    return static_cast<int>(d);
}

// Drops the first `bytes` Big5 bytes; a double-byte character cut in half
// leaves a blank, so the columns after it stay where they were.
QString big5Skip(const QString& s, int bytes) {
    // `at` counts Big5 bytes and `i` UTF-16 units, two for a surrogate pair so that it is not
    // split. Skipping 1 byte of "中文" takes `at` to 2, past the 1 asked for, so the result is a
    // blank and "文".
    int at = 0;
    qsizetype i = 0;
    while (i < s.size() && at < bytes) {
        const int w = codepage::big5Width(QStringView(s).mid(i, s[i].isHighSurrogate() ? 2 : 1));
        i += s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        at += w;
    }
    QString rest = s.mid(i);
    if (at > bytes) rest.prepend(u' ');
    return rest;
}

QString pad(const QString& s, int n, int side) {  // side: 0 text left, 1 right, 2 centred
    if (n <= 0) return {};
    const int w = codepage::big5Width(s);
    // Text that fills the width or exceeds it is left to big5Pad to cut.
    if (w >= n) return codepage::big5Pad(s, n);
    const int fill = n - w;
    // An odd blank goes to the right when centring: 3 bytes in 8 leave 5 blanks, 2 before and 3
    // after.
    const int before = side == 1 ? fill : side == 2 ? fill / 2 : 0;
    return QString(before, u' ') + s + QString(fill - before, u' ');
}

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}

// Returns the live map, so a caller must hold registryMutex() for as long as it uses the
// reference.
QMap<QString, ReportFunction>& registry() {
    static QMap<QString, ReportFunction> functions = [] {
        QMap<QString, ReportFunction> f;
        f.insert(QStringLiteral("left"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return codepage::big5Left(textArg(a, 0), std::max(0, intArg(a, 1, 0)));
        });
        f.insert(QStringLiteral("substr"), [](const QVariantList& a, ReportContext&) -> QVariant {
            // `from` counts from 1: a value of 3 skips 2 bytes, and 0 or less starts at the first
            // byte.
            QString rest = big5Skip(textArg(a, 0), std::max(0, intArg(a, 1, 1) - 1));
            if (a.size() < 3 || !a[2].isValid()) return rest;
            return codepage::big5Left(rest, std::max(0, intArg(a, 2, 0)));
        });
        f.insert(QStringLiteral("padr"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return pad(textArg(a, 0), intArg(a, 1, 0), 0);
        });
        f.insert(QStringLiteral("padl"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return pad(textArg(a, 0), intArg(a, 1, 0), 1);
        });
        f.insert(QStringLiteral("padc"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return pad(textArg(a, 0), intArg(a, 1, 0), 2);
        });
        f.insert(QStringLiteral("blen"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return codepage::big5Width(textArg(a, 0));
        });
        f.insert(QStringLiteral("picture"), [](const QVariantList& a, ReportContext&) -> QVariant {
            return formatPicture(a.value(0), textArg(a, 1));
        });
        f.insert(QStringLiteral("datestr"), [](const QVariantList& a, ReportContext& c) -> QVariant {
            QString form = textArg(a, 1);
            return formatDate(a.value(0), form.isEmpty() ? c.dateForm() : form[0]);
        });
        return f;
    }();
    return functions;
}

}  // namespace

void ReportFunctions::add(const QString& name, ReportFunction function) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    // Names beginning with two underscores are refused although they are valid identifiers. The
    // check comes before the lock, so a bad name changes nothing.
    if (!re.match(name).hasMatch() || name.startsWith(QLatin1String("__")))
        throw std::invalid_argument("not a usable function name: " + name.toStdString());
    std::lock_guard lock(registryMutex());
    registry().insert(name, std::move(function));
}

void ReportFunctions::add(const QString& name, std::function<QVariant(const QVariantList&)> function) {
    // Wraps the function to drop the context and goes through the other overload, so the same name
    // check applies.
    add(name, [f = std::move(function)](const QVariantList& a, ReportContext&) { return f(a); });
}

void ReportFunctions::remove(const QString& name) {
    std::lock_guard lock(registryMutex());
    registry().remove(name);
}

QMap<QString, ReportFunction> ReportFunctions::all() {
    std::lock_guard lock(registryMutex());
    return registry();
}

QString formatDate(const QVariant& value, QChar form) {
    QDate d;
    if (value.typeId() == QMetaType::QDate) {
        d = value.toDate();
    } else if (value.typeId() == QMetaType::QDateTime) {
        d = value.toDateTime().date();
    } else if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        d = QDate::fromString(t, Qt::ISODate);
        // Eight digits are tried only after the ISO form has failed. A value of another type
        // leaves `d` invalid and so gives empty text.
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    }
    if (!d.isValid()) return {};
    const QString mm = QString::number(d.month()).rightJustified(2, u'0');
    const QString dd = QString::number(d.day()).rightJustified(2, u'0');
    const QString yyyy = QString::number(d.year()).rightJustified(4, u'0');
    switch (form.unicode()) {
    case '1': return mm + u'/' + dd + u'/' + yyyy;
    case '2': return yyyy + u'/' + mm + u'/' + dd;
    case '3': return dd + u'/' + mm + u'/' + yyyy;
    default: return yyyy + u'.' + mm + u'.' + dd;
    }
}

}  // namespace zq::report
