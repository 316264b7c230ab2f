/*
 * Turns a set of named, typed variables into a line-based UTF-8 text and back, and loads and saves
 * that text as a settings file. Writing goes from serialize() through appendVariable() and
 * appendScalar(). Reading goes from load() to parse(), which hands single lines to a Reader that
 * fills a separate set, merged into the target at the end. A bad line is recorded with its number
 * and skipped, so the other lines still count. Saving first keeps the old file as a copy, which
 * loadGood() turns to when the main file is damaged.
 */
#include "platform/ovl/ovl.h"
#include "platform/files/regular.h"
#include "platform/text/text.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace zq::ovl {

namespace {

constexpr int kFormatVersion = 1;
constexpr QStringView kMagic = u"ZQ-OVL";
constexpr QStringView kEnd = u"END";

// One shared default value, so that at() and value() can return a reference even when there is no
// such cell or variable. Being static, it outlives the callers that hold the reference.
const Value& emptyValue() {
    static const Value v;
    return v;
}

// ---- writing ----

bool needsEscape(char16_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0xfeff ||
           c == 0xfffe || c == 0xffff;
}

void appendHex4(QString& out, char16_t c) {
    out += u"\\u";
    out += QString::number(c, 16).rightJustified(4, u'0');
}

// The inverse of unquote(). Line feeds must be escaped, since parse() cuts the file at each one
// and a raw one would split the value over two lines.
void appendQuoted(QString& out, const QString& text) {
    out += u'"';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // A valid surrogate pair is copied whole, and the extra ++i steps over its second half.
        // Without this branch both halves would be taken for unpaired ones and escaped.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            appendHex4(out, c);  // unpaired: not encodable in UTF-8
        } else if (c == u'"') {
            out += u"\\\"";
        } else if (c == u'\\') {
            out += u"\\\\";
        } else if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\r') {
            out += u"\\r";
        } else if (c == u'\t') {
            out += u"\\t";
        } else if (needsEscape(c)) {
            appendHex4(out, c);
        } else {
            out += QChar(c);
        }
    }
    out += u'"';
}

// "type value" of a value that is not an array.
void appendScalar(QString& out, const Value& v) {
    switch (v.type()) {
    case Type::Logical:
        out += v.logical() ? u"logical true" : u"logical false";
        break;
    case Type::Text:
        out += u"text ";
        appendQuoted(out, v.text());
        break;
    case Type::Number:
        out += u"number ";
        out += v.number().toString();
        break;
    case Type::Date:
        out += u"date ";
        // A null date has no yyyy-MM-dd form, so the word "empty" stands for it; parseTyped()
        // reads that word back as a null date.
        out += v.date().isNull() ? QStringLiteral("empty") : v.date().toString(u"yyyy-MM-dd");
        break;
    case Type::Array:
        break;
    }
}

// An array becomes a declaration followed by a line for each element that differs from the
// default. A 2 by 3 array T with 5 in row 1, column 2 gives "T array 2 3" and "T[1,2] number 5".
// The declaration must come first, as the reader refuses elements of an array it has not yet seen.
void appendVariable(QString& out, const QString& name, const Value& v) {
    if (!v.isArray()) {
        out += name;
        out += u' ';
        appendScalar(out, v);
        out += u'\n';
        return;
    }
    // Zero columns marks a one-dimensional array, which is declared with its row count alone and
    // whose elements carry a single index.
    const bool twoDim = v.columns() > 0;
    out += name;
    out += QStringLiteral(" array ") + QString::number(v.rows());
    if (twoDim) out += u' ' + QString::number(v.columns());
    out += u'\n';
    // Elements never given a value are not written.
    const int cols = twoDim ? v.columns() : 1;
    for (int r = 1; r <= v.rows(); ++r) {
        for (int c = 1; c <= cols; ++c) {
            const Value& e = v.at(r, c);
            // An element set explicitly to the default value is left out as well. Nothing is lost,
            // because the declaration recreates the cells with that same default.
            if (e == emptyValue()) continue;
            out += name;
            out += u'[' + QString::number(r);
            if (twoDim) out += u',' + QString::number(c);
            out += u"] ";
            appendScalar(out, e);
            out += u'\n';
        }
    }
}

// An empty `like` list selects every name, while an empty `except` list excludes none. A name that
// hits both lists is left out.
bool selected(const QString& name, const QStringList& like, const QStringList& except) {
    auto hit = [&](const QStringList& patterns) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&](const QString& p) { return VariableSet::matches(name, p); });
    };
    return (like.isEmpty() || hit(like)) && !hit(except);
}

// A rename changes the folder, not the file, so the folder needs its own fsync for the new name to
// survive a power loss. Failure is ignored here: by then the file has already been replaced.
void syncFolder(const QString& filePath) {
    const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ---- reading ----

QString shortened(QStringView s) {
    // Keeps a quoted piece of a bad line short in error messages: at most 40 UTF-16 units, plus
    // the ellipsis when something was cut.
    constexpr int kMax = 40;
    s = s.trimmed();
    return s.size() <= kMax ? s.toString() : s.left(kMax).toString() + QStringLiteral("…");
}

// Only space and tab separate words; other Unicode spaces count as part of a word.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

// A reading position in one line. It holds a view, so the text must outlive it.
struct Cursor {
    QStringView s;
    qsizetype i = 0;

    bool atEnd() const { return i >= s.size(); }
    // At the end this gives a null character, so comparisons with '#' or '[' simply fail and
    // callers need no separate end test.
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    int skipBlanks() {
        const qsizetype from = i;
        while (!atEnd() && isBlank(s[i])) ++i;
        return static_cast<int>(i - from);
    }
    QStringView word() {
        const qsizetype from = i;
        while (!atEnd() && !isBlank(s[i])) ++i;
        return s.mid(from, i - from);
    }
    QStringView rest() const { return s.mid(std::min(i, s.size())); }
};

// A whole positive number of at most nine digits, or -1.
int positive(QStringView t) {
    // Nine digits at most keep the sum below within int: 999999999 fits, while ten digits might
    // not. Zero is refused too, since rows, columns, indexes and versions start at 1.
    if (t.isEmpty() || t.size() > 9) return -1;
    int n = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n > 0 ? n : -1;
}

int hexDigit(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
    return -1;
}

// Undoes appendQuoted() and is strict: an unknown escape, a missing closing quote or anything but
// blanks after it yields nullopt. The opening quote must be the very first character, so the
// caller skips blanks beforehand.
std::optional<QString> unquote(QStringView t) {
    if (t.isEmpty() || t[0] != u'"') return std::nullopt;
    QString out;
    qsizetype i = 1;
    for (;;) {
        if (i >= t.size()) return std::nullopt;  // no closing quote
        const QChar c = t[i++];
        if (c == u'"') break;
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (i >= t.size()) return std::nullopt;
        const QChar e = t[i++];
        if (e == u'"' || e == u'\\') out += e;
        else if (e == u'n') out += u'\n';
        else if (e == u'r') out += u'\r';
        else if (e == u't') out += u'\t';
        else if (e == u'u') {
            // Checked before the loop, which reads four characters without testing the end again.
            if (i + 4 > t.size()) return std::nullopt;
            int code = 0;
            for (int k = 0; k < 4; ++k) {
                const int d = hexDigit(t[i++]);
                if (d < 0) return std::nullopt;
                code = code * 16 + d;
            }
            // One escape gives one UTF-16 unit, so an unpaired surrogate written by appendQuoted()
            // comes back unchanged.
            out += QChar(static_cast<char16_t>(code));
        } else {
            return std::nullopt;
        }
    }
    for (; i < t.size(); ++i)
        if (!isBlank(t[i])) return std::nullopt;  // text after the closing quote
    return out;
}

// Checks the notation before Decimal::parse() sees it: an optional sign, digits, and at most one
// point with a digit after it. So "-1.50" and ".5" pass on, while "5.", "1e3" and "1,000" are
// refused here.
std::optional<Decimal> number(QStringView t) {
    t = t.trimmed();
    qsizetype i = (!t.isEmpty() && (t[0] == u'-' || t[0] == u'+')) ? 1 : 0;
    int digits = 0, point = 0, fracDigits = 0;
    for (; i < t.size(); ++i) {
        if (t[i] == u'.') {
            if (++point > 1) return std::nullopt;
        } else if (t[i] >= u'0' && t[i] <= u'9') {
            ++digits;
            if (point) ++fracDigits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (point && fracDigits == 0)) return std::nullopt;
    return Decimal::parse(t);
}

struct ParseError {
    Problem problem;
    QString detail;
};

// Parses "type value" of a scalar or an array declaration; an array may have
// at most `elementsLeft` elements.
std::variant<Value, ParseError> parseTyped(QStringView typeWord, QStringView rest, int elementsLeft) {
    // Type words are accepted in any letter case, as are "empty", "true" and "false" further down.
    const QString type = typeWord.toString().toLower();
    const QStringView trimmed = rest.trimmed();
    if (type == u"text") {
        if (auto t = unquote(rest)) return Value(*t);
        return ParseError{Problem::BadText, shortened(rest)};
    }
    if (type == u"number") {
        if (auto d = number(trimmed)) return Value(*d);
        return ParseError{Problem::BadNumber, shortened(rest)};
    }
    if (type == u"date") {
        if (trimmed.compare(u"empty", Qt::CaseInsensitive) == 0) return Value(QDate());
        const QDate d = QDate::fromString(trimmed.toString(), u"yyyy-MM-dd");
        // The length test insists on the full ten characters, year, month and day with leading
        // zeros, in addition to a date that exists.
        if (d.isValid() && trimmed.size() == 10) return Value(d);
        return ParseError{Problem::BadDate, shortened(rest)};
    }
    if (type == u"logical") {
        if (trimmed.compare(u"true", Qt::CaseInsensitive) == 0) return Value(true);
        if (trimmed.compare(u"false", Qt::CaseInsensitive) == 0) return Value(false);
        return ParseError{Problem::BadLogical, shortened(rest)};
    }
    if (type == u"array") {
        const auto parts = trimmed.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() == 1 || parts.size() == 2) {
            const int r = positive(parts[0]);
            // For "3 4" this gives r = 3, c = 4 and n = 12; for "5" it gives c = 0 and n = 5. A
            // second part that is no positive number gives c = -1, which the test below refuses.
            const int c = parts.size() == 2 ? positive(parts[1]) : 0;
            // Computed in 64 bits, since two numbers of nine digits multiply to far more than an
            // int holds.
            const long long n = static_cast<long long>(r) * std::max(c, 1);
            if (r > 0 && c >= 0 && (parts.size() == 1 || c > 0) && n <= Value::kMaxElements) {
                // Tested before the array is made, so a file with many large declarations cannot
                // use up memory ahead of the refusal.
                if (n > elementsLeft) return ParseError{Problem::TooManyElements, shortened(rest)};
                return Value::array(r, c);
            }
        }
        return ParseError{Problem::BadArraySize, shortened(rest)};
    }
    return ParseError{Problem::UnknownType, shortened(typeWord)};
}

// State for reading one file. Lines must be passed in file order, because duplicates, array
// elements and the end line depend on what came before.
struct Reader {
    VariableSet& set;
    LoadResult& result;
    // An element is accepted only if its array is in this set; being present in `set` as another
    // type is not enough.
    QSet<QString> fileArrays;  // folded names of the arrays declared in this file
    QSet<QString> seen;
    bool ended = false;
    // The budget shared by all the file's arrays. It only shrinks: declaring the same array again
    // is charged anew.
    int elementsLeft = kMaxFileElements;

    void fail(int line, Problem p, const QString& detail) {
        result.errors.append(LineError{line, p, detail});
    }

    void line(int no, QStringView text) {
        Cursor cur{text};
        cur.skipBlanks();
        if (cur.atEnd() || cur.peek() == u'#') return;
        // The whole line must be the end word. Something like "END text ..." goes on as an
        // ordinary variable line.
        if (cur.rest().trimmed().compare(kEnd, Qt::CaseInsensitive) == 0) {
            ended = true;
            return;
        }
        // Placed after the tests above, so blank lines, comments and even a repeated end line are
        // still accepted after the end.
        if (ended) return fail(no, Problem::AfterEnd, shortened(text));

        const qsizetype nameFrom = cur.i;
        while (!cur.atEnd() && !isBlank(cur.peek()) && cur.peek() != u'[') ++cur.i;
        const QStringView name = text.mid(nameFrom, cur.i - nameFrom);
        if (!VariableSet::isValidName(name)) return fail(no, Problem::BadName, shortened(name));

        // Stays empty only when the line has no brackets: "x[]" splits into one empty part, which
        // positive() refuses. Later tests rely on this to tell elements from whole variables.
        QList<int> index;
        if (cur.peek() == u'[') {
            const qsizetype close = text.indexOf(u']', cur.i);
            if (close < 0) return fail(no, Problem::BadIndex, shortened(text.mid(cur.i)));
            for (QStringView part : text.mid(cur.i + 1, close - cur.i - 1).split(u',')) {
                const int n = positive(part.trimmed());
                if (n < 0) return fail(no, Problem::BadIndex, shortened(text.mid(cur.i, close - cur.i + 1)));
                index.append(n);
            }
            cur.i = close + 1;
        }
        // A blank is required after the name or the closing bracket, so "a[1]text" is refused, as
        // is a name alone on its line.
        if (cur.skipBlanks() == 0) return fail(no, Problem::BadLine, shortened(text));
        const QStringView typeWord = cur.word();
        cur.skipBlanks();
        if (cur.atEnd()) return fail(no, Problem::BadLine, shortened(text));

        // An element is never an array: refused before any array is made.
        if (!index.isEmpty() && typeWord.compare(u"array", Qt::CaseInsensitive) == 0)
            return fail(no, Problem::UnknownType, shortened(typeWord));
        auto parsed = parseTyped(typeWord, cur.rest(), elementsLeft);
        if (auto* e = std::get_if<ParseError>(&parsed)) return fail(no, e->problem, e->detail);
        Value& v = std::get<Value>(parsed);
        const QString folded = name.toString().toCaseFolded();

        if (!index.isEmpty()) {
            if (!fileArrays.contains(folded)) return fail(no, Problem::UnknownArray, shortened(name));
            // Not null here: the name enters fileArrays together with the declaration that stores
            // it in `set`.
            Value* arr = set.find(name);
            const bool twoDim = arr->columns() > 0;
            // The number of indexes is compared first, so index[1] is read only when it exists.
            // setAt() then refuses positions outside the declared size.
            const bool fits = index.size() == (twoDim ? 2 : 1) &&
                              arr->setAt(index[0], twoDim ? index[1] : 1, v);
            if (!fits) return fail(no, Problem::BadIndex, shortened(text.left(cur.i)));
            return;
        }

        // A repeated name is reported, yet reading goes on and the later value replaces the
        // earlier one. Only the first occurrence adds to the count.
        if (seen.contains(folded)) fail(no, Problem::Duplicate, shortened(name));
        else ++result.variables;
        seen.insert(folded);
        // Drops the array status of an earlier declaration. If the name now holds a scalar,
        // element lines that follow are refused instead of being applied to it.
        fileArrays.remove(folded);
        if (v.isArray()) {
            fileArrays.insert(folded);
            // Must come before the move below, which may leave `v` without its cells.
            elementsLeft -= v.elementCount();
        }
        set.set(name.toString(), std::move(v));
    }
};

}  // namespace

// ---- Value ----

Value Value::array(int rows, int columns) {
    // Zero columns means one dimension with `rows` cells. Sizes out of range give an array value
    // without cells rather than an error, so callers that need to report a bad size must check it
    // first, as parseTyped() does.
    Value v;
    detail::Array a;
    const long long n = static_cast<long long>(rows) * std::max(columns, 1);
    if (rows > 0 && columns >= 0 && n <= kMaxElements) {
        a.rows = rows;
        a.columns = columns;
        a.cells.resize(static_cast<size_t>(n));
    }
    v.m_v = std::move(a);
    return v;
}

// Asking for the wrong type does not throw: here it gives false, and the other getters likewise
// return a default. Check type() where that difference matters.
bool Value::logical() const {
    const bool* b = std::get_if<bool>(&m_v);
    return b && *b;
}

QString Value::text() const {
    const QString* s = std::get_if<QString>(&m_v);
    return s ? *s : QString();
}

Decimal Value::number() const {
    const Decimal* d = std::get_if<Decimal>(&m_v);
    return d ? *d : Decimal();
}

QDate Value::date() const {
    const QDate* d = std::get_if<QDate>(&m_v);
    return d ? *d : QDate();
}

int Value::rows() const {
    const auto* a = std::get_if<detail::Array>(&m_v);
    return a ? a->rows : 0;
}

// Zero for a one-dimensional array as well as for a value that is no array; isArray() tells them
// apart.
int Value::columns() const {
    const auto* a = std::get_if<detail::Array>(&m_v);
    return a ? a->columns : 0;
}

int Value::elementCount() const {
    const auto* a = std::get_if<detail::Array>(&m_v);
    return a ? static_cast<int>(a->cells.size()) : 0;
}

// Rows and columns count from 1 and cells are stored row by row. With 2 rows and 3 columns, (2,3)
// gives 1 * 3 + 2 = 5, the last of six cells. A one-dimensional array is treated as having one
// column, so its column must be 1. Anything outside gives -1.
int Value::cellIndex(int row, int column) const {
    const auto* a = std::get_if<detail::Array>(&m_v);
    if (!a) return -1;
    const int cols = std::max(a->columns, 1);
    if (row < 1 || row > a->rows || column < 1 || column > cols) return -1;
    return (row - 1) * cols + (column - 1);
}

// The reference points into this value's own cells or to the shared default, so it must not be
// kept across a change of this value.
const Value& Value::at(int row, int column) const {
    const int i = cellIndex(row, column);
    return i < 0 ? emptyValue() : std::get<detail::Array>(m_v).cells[static_cast<size_t>(i)];
}

bool Value::setAt(int row, int column, const Value& v) {
    const int i = cellIndex(row, column);
    // Arrays cannot be nested: the file format has no way to write an array as an element.
    if (i < 0 || v.isArray()) return false;
    std::get<detail::Array>(m_v).cells[static_cast<size_t>(i)] = v;
    return true;
}

namespace detail {
bool operator==(const Array& a, const Array& b) {
    return a.rows == b.rows && a.columns == b.columns && a.cells == b.cells;
}
}  // namespace detail

// Values of different types are unequal, whatever they hold.
bool operator==(const Value& a, const Value& b) { return a.m_v == b.m_v; }

// ---- messages ----

QString problemText(Problem p, bool english) {
    switch (p) {
    case Problem::MissingHeader: return txt(u"缺少檔頭", english);
    case Problem::BadHeader: return txt(u"檔頭不正確", english);
    case Problem::BadEncoding: return txt(u"不是有效的 UTF-8 文字", english);
    case Problem::BadLine: return txt(u"格式不正確,應為「名稱 類型 值」", english);
    case Problem::BadName: return txt(u"變數名稱不正確", english);
    case Problem::UnknownType: return txt(u"類型不明", english);
    case Problem::BadText: return txt(u"文字格式不正確(引號或跳脫字元)", english);
    case Problem::BadNumber: return txt(u"數值不正確", english);
    case Problem::BadDate: return txt(u"日期不正確", english);
    case Problem::BadLogical: return txt(u"邏輯值不正確", english);
    case Problem::BadArraySize:
        return txt(u"陣列大小不正確(最多 %1 個元素)", english).arg(Value::kMaxElements);
    case Problem::UnknownArray: return txt(u"陣列未在前面宣告", english);
    case Problem::BadIndex: return txt(u"陣列索引不正確", english);
    case Problem::Duplicate: return txt(u"變數重複,以後面一行為準", english);
    case Problem::AfterEnd: return txt(u"結束行之後還有內容", english);
    case Problem::MissingEnd: return txt(u"缺少結束行,檔案可能不完整", english);
    case Problem::TooManyElements:
        return txt(u"檔案中的陣列合計超過 %1 個元素", english).arg(kMaxFileElements);
    case Problem::TooManyLines:
        return txt(u"檔案超過 %1 行,其餘未讀取", english).arg(kMaxLines);
    // The shift turns bytes into whole megabytes of 1048576 bytes.
    case Problem::FileTooLarge:
        return txt(u"檔案大於 %1 MB,其餘未讀取", english).arg(kMaxFileBytes >> 20);
    }
    return {};
}

QString LoadResult::message(const QString& path, bool english) const {
    switch (status) {
    case LoadStatus::Loaded:
        return {};
    case LoadStatus::Missing:
        return txt(u"找不到設定檔 %1", english).arg(path);
    case LoadStatus::Unreadable:
        return txt(u"無法讀取設定檔 %1: %2", english).arg(path, detail);
    case LoadStatus::NewerVersion:
        return txt(u"設定檔 %1 由較新版本的程式寫入(格式 %2),未讀取", english)
                             .arg(path, detail);
    case LoadStatus::Damaged:
        break;
    }
    QString m = txt(u"設定檔 %1 有 %2 行無法讀取,其餘設定已載入:", english)
                              .arg(path).arg(errors.size());
    // Lists the first 20 problems and only counts the others: with 23 errors, the last line
    // reports 3 more.
    constexpr int kShown = 20;
    for (int i = 0; i < std::min<int>(kShown, errors.size()); ++i) {
        const LineError& e = errors[i];
        m += u'\n';
        m += txt(u"第 %1 行: %2", english).arg(e.line).arg(problemText(e.problem, english));
        if (!e.detail.isEmpty())
            m += txt(u"「%1」", english).arg(e.detail);
    }
    if (errors.size() > kShown)
        m += u'\n' + txt(u"……另有 %1 行", english).arg(errors.size() - kShown);
    return m;
}

QString SaveResult::message(const QString& path, bool english) const {
    if (ok) return {};
    return txt(u"無法寫入設定檔 %1: %2,原檔案未變更", english).arg(path, error);
}

// ---- VariableSet ----

bool VariableSet::isValidName(QStringView name) {
    // Letters of any script are accepted, but a digit cannot come first. The test goes by UTF-16
    // unit, so characters outside the basic plane are refused.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

bool VariableSet::matches(QStringView name, QStringView pattern) {
    // Greedy glob with backtracking to the last "*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    // On a mismatch the last "*" takes one more character and matching resumes after it. With
    // "abcbd" and "a*bd", the star first takes nothing, "b" matches and "c" fails against "d"; the
    // star grows to "bc", then "bd" matches to the end. Only the last star needs retrying, since
    // extending an earlier one gains nothing.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' ||
                    QStringView(name).mid(n, 1).compare(pattern.mid(p, 1), Qt::CaseInsensitive) == 0)) {
            ++n;
            ++p;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// An existing variable keeps its place and the spelling of its first name; only the value is
// replaced. Returns false, with nothing stored, for an invalid name.
bool VariableSet::set(const QString& name, Value v) {
    if (!isValidName(name)) return false;
    const QString k = key(name);
    if (auto it = m_index.constFind(k); it != m_index.constEnd()) {
        m_items[static_cast<size_t>(*it)].second = std::move(v);
    } else {
        // Taken before the append, so that the current size is the position of the new item.
        m_index.insert(k, size());
        m_items.emplace_back(name, std::move(v));
    }
    return true;
}

const Value* VariableSet::find(QStringView name) const {
    auto it = m_index.constFind(key(name));
    return it == m_index.constEnd() ? nullptr : &m_items[static_cast<size_t>(*it)].second;
}

// Points into the stored items. Do not hold it across adding or removing a variable, which can
// move or drop them.
Value* VariableSet::find(QStringView name) {
    auto it = m_index.constFind(key(name));
    return it == m_index.constEnd() ? nullptr : &m_items[static_cast<size_t>(*it)].second;
}

const Value& VariableSet::value(QStringView name) const {
    const Value* v = find(name);
    return v ? *v : emptyValue();
}

bool VariableSet::remove(QStringView name) {
    auto it = m_index.constFind(key(name));
    if (it == m_index.constEnd()) return false;
    m_items.erase(m_items.begin() + *it);
    // Removal shifts the items behind it, so their stored positions would be wrong without a
    // rebuild.
    reindex();
    return true;
}

void VariableSet::clear() {
    m_items.clear();
    m_index.clear();
}

QStringList VariableSet::names() const {
    QStringList out;
    out.reserve(size());
    for (const auto& [name, v] : m_items) out.append(name);
    return out;
}

void VariableSet::reindex() {
    m_index.clear();
    for (int i = 0; i < size(); ++i) m_index.insert(key(m_items[static_cast<size_t>(i)].first), i);
}

// The header and the end line are written even when no variable is selected. The end line lets
// parse() notice a file that was cut short.
QByteArray VariableSet::serialize(const QStringList& like, const QStringList& except) const {
    QString out = kMagic.toString() + u' ' + QString::number(kFormatVersion) + u'\n';
    out += u"# one variable per line: name type value; see docs/sysinit-ovl.md\n";
    for (const auto& [name, v] : m_items)
        if (selected(name, like, except)) appendVariable(out, name, v);
    out += kEnd;
    out += u'\n';
    return out.toUtf8();
}

LoadResult VariableSet::parse(const QByteArray& content) {
    LoadResult result;
    try {
        // The file's variables are gathered apart and taken only once the
        // whole file is read, so running out of memory changes nothing.
        VariableSet incoming;
        Reader reader{incoming, result, {}, {}, false};
        QByteArrayView data(content);
        const bool cut = data.size() > kMaxFileBytes;
        // Cuts back to the last line end within the limit, so half a line is not misread as a bad
        // or shortened value. With no line end there, -1 + 1 leaves nothing.
        if (cut) data = data.first(data.first(kMaxFileBytes).lastIndexOf('\n') + 1);  // whole lines only

        // Lines as split('\n') gives them, less the empty one after a final line end.
        int no = 0;
        bool stopped = cut && data.isEmpty();  // the first line alone is over the limit
        for (qsizetype pos = 0; !stopped;) {
            const qsizetype nl = data.indexOf('\n', pos);
            QByteArrayView raw = nl < 0 ? data.sliced(pos) : data.sliced(pos, nl - pos);
            if (++no > kMaxLines) {
                reader.fail(no, Problem::TooManyLines, {});
                stopped = true;
                break;
            }
            if (no == 1 && raw.startsWith("\xEF\xBB\xBF")) raw = raw.sliced(3);
            if (raw.endsWith('\r')) raw.chop(1);
            // A fresh decoder for each line confines an encoding error to that line. Stateless
            // makes an incomplete sequence at the line's end an error instead of keeping it for a
            // next call.
            QStringDecoder dec(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
            const QString text = dec.decode(raw);
            bool isHeader = false;
            if (no == 1) {
                if (!text.startsWith(kMagic)) {
                    // isHeader stays false, so a first line without the magic word is also read as
                    // a normal line, and its variable is not lost.
                    result.errors.append(LineError{1, Problem::MissingHeader, shortened(text)});
                } else {
                    isHeader = true;
                    const QStringView rest = QStringView(text).mid(kMagic.size());
                    const int version = (!rest.isEmpty() && isBlank(rest[0])) ? positive(rest.trimmed()) : -1;
                    if (version < 0) {
                        result.errors.append(LineError{1, Problem::BadHeader, shortened(text)});
                    } else if (version > kFormatVersion) {
                        // A new result drops whatever was gathered, and returning here skips the
                        // merge, so this set stays unchanged.
                        LoadResult newer;
                        newer.status = LoadStatus::NewerVersion;
                        newer.detail = QString::number(version);
                        return newer;
                    }
                }
            }
            if (!isHeader) {
                if (dec.hasError()) reader.fail(no, Problem::BadEncoding, {});
                else reader.line(no, text);
            }
            if (nl < 0 || nl + 1 == data.size()) break;
            pos = nl + 1;
        }
        // After a cut or a stop the end line may lie in the unread part, so its absence is not
        // reported as a further problem.
        if (cut) reader.fail(no + 1, Problem::FileTooLarge, {});
        else if (!reader.ended && !stopped) result.errors.append(LineError{no, Problem::MissingEnd, {}});

        for (auto& [name, v] : incoming.m_items) set(name, std::move(v));
        result.status = result.errors.isEmpty() ? LoadStatus::Loaded : LoadStatus::Damaged;
        return result;
    } catch (const std::bad_alloc&) {
        LoadResult failed;
        failed.status = LoadStatus::Unreadable;
        failed.detail = QStringLiteral("out of memory");
        return failed;
    }
}

LoadResult VariableSet::load(const QString& path) {
    LoadResult result;
    QFileInfo info(path);
    if (!info.exists()) {
        result.status = LoadStatus::Missing;
        return result;
    }
    QFile f(path);
    // The file type is tested before opening, since opening a pipe for reading can block until
    // something writes to it.
    if (files::notRegular(path) || !f.open(QIODevice::ReadOnly)) {
        result.status = LoadStatus::Unreadable;
        result.detail = files::notRegular(path) ? QStringLiteral("not a regular file") : f.errorString();
        return result;
    }
    // One byte past the limit tells parse() that there is more.
    const QByteArray content = f.read(kMaxFileBytes + 1);
    // A read that fails partway can still return data, which would look like a damaged file; the
    // error is therefore checked before parsing.
    if (f.error() != QFileDevice::NoError) {
        result.status = LoadStatus::Unreadable;
        result.detail = f.errorString();
        return result;
    }
    return parse(content);
}

// Loads into separate sets so that values from the damaged file and from its copy are not mixed.
// The copy is used only if it reads without any error; otherwise the readable part of the damaged
// file is taken. The result keeps the errors of the main file, with fromCopy telling where the
// values came from.
LoadResult VariableSet::loadGood(const QString& path) {
    VariableSet file;
    LoadResult r = file.load(path);
    if (r.damaged()) {
        VariableSet copy;
        if (copy.load(previousCopy(path)).ok()) {
            file = std::move(copy);
            r.fromCopy = true;
        }
    }
    for (auto& [name, v] : file.m_items) set(name, std::move(v));
    return r;
}

QString previousCopy(const QString& path) { return path + QStringLiteral(".prev"); }

SaveResult VariableSet::save(const QString& path) const { return saveMatching(path, {}, {}); }

// The file is replaced as a whole, not merged: variables left out by the patterns are absent from
// it afterwards. The copy must be made first, and if that fails the save stops with the existing
// file untouched.
SaveResult VariableSet::saveMatching(const QString& path, const QStringList& like,
                                     const QStringList& except) const {
    if (const SaveResult kept = keepPreviousCopy(path); !kept.ok) return kept;
    return writeSettingsText(path, serialize(like, except));
}

SaveResult keepPreviousCopy(const QString& path) {
    // The file as it was, when it reads whole, stays beside the new one: a
    // damaged file is then read from it.
    QFile old(path);
    if (!files::notRegular(path) && old.open(QIODevice::ReadOnly)) {
        const QByteArray before = old.read(kMaxFileBytes + 1);
        VariableSet check;
        // Only a file that reads without errors may replace the copy. A damaged one leaves the
        // earlier copy in place, as that may be the last good state.
        if (check.parse(before).ok()) {
            QSaveFile copy(previousCopy(path));
            if (!copy.open(QIODevice::WriteOnly) || copy.write(before) != before.size() || !copy.commit())
                return {false, copy.errorString()};
        }
    }
    // Also reached when there is no old file or it cannot be opened, so a first save goes through.
    return {true, {}};
}

// Writes to a temporary file that takes the target's name on commit, so a reader sees either the
// old content or the new, not a mixture.
SaveResult writeSettingsText(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {false, f.errorString()};
    if (f.write(data) != data.size()) {
        // Saved first, because cancelWriting() sets an error of its own that would hide the real
        // cause.
        const QString err = f.errorString();
        f.cancelWriting();
        return {false, err};
    }
    // commit() flushes, syncs and renames; on failure the temporary file goes.
    if (!f.commit()) return {false, f.errorString()};
    syncFolder(path);
    return {};
}

// Order and the spelling of names count too: the same variables added in a different order compare
// unequal.
bool operator==(const VariableSet& a, const VariableSet& b) { return a.m_items == b.m_items; }

}  // namespace zq::ovl
