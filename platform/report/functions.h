#pragma once
// Helper functions of layout expressions. The built-ins need nothing of the
// program (Big5-byte text functions, number pictures, dates); the program
// adds its own through ReportFunctions::add at start-up, and every later run
// sees them. A function added under a built-in's name replaces it.
//
// Built-in, with Big5 byte counts (a Chinese character counts two):
//   iif(c, a, b)         a when c is true, else b
//   trim(s) ltrim(s) rtrim(s)   blanks removed at both ends, the left, the right
//   left(s, n)           the first n bytes, never splitting a character
//   substr(s, from, n)   n bytes (or the rest) from byte `from` (1-based)
//   padr(s, n) padl(s, n) padc(s, n)   cut or blank-filled to n bytes, text left, right, centred
//   blen(s)              bytes of s
//   picture(v, pic)      a number by a picture ("999,999.99")
//   datestr(d[, form])   a date in the run's date form (see formatDate)
//   lookup(source, keyField, key, field)   a field of the first row of another source with that key
#include <QChar>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace zq::report {

// What a helper function may reach of the run that calls it.
class ReportContext {
public:
    virtual ~ReportContext() = default;
    virtual QVariant variable(const QString& name) const = 0;  // invalid when not defined
    virtual void setVariable(const QString& name, const QVariant& value) = 0;
    virtual QChar dateForm() const = 0;
    virtual QString layoutName() const = 0;
};

// Arguments arrive as QVariants: numbers as double, text as QString, dates
// as QDate (the local day), arrays as QVariantList, objects as QVariantMap, a missing or
// undefined argument as an invalid QVariant. Throwing std::exception makes
// the expression fail with the exception's text.
using ReportFunction = std::function<QVariant(const QVariantList& args, ReportContext& context)>;

class ReportFunctions {
public:
    // Adds or replaces `name` for every later run. Throws
    // std::invalid_argument when the name is not a JavaScript identifier.
    static void add(const QString& name, ReportFunction function);
    static void add(const QString& name, std::function<QVariant(const QVariantList&)> function);
    static void remove(const QString& name);
    // Everything a run defines: the built-ins and the added functions.
    static QMap<QString, ReportFunction> all();
};

// A date (QDate, QDateTime, "YYYY-MM-DD" or "YYYYMMDD" text) written as the
// date-format setting says: "1" MM/DD/YYYY, "2" YYYY/MM/DD, "3" DD/MM/YYYY,
// anything else ("0" among them) YYYY.MM.DD; the year is always the
// calendar year. The empty date gives empty text.
QString formatDate(const QVariant& date, QChar form);

}  // namespace zq::report
