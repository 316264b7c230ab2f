#pragma once
// The settings file: a UTF-8 text file of named, typed variables (texts,
// numbers, dates, logicals and arrays of them). The format is described in
// docs/sysinit-ovl.md.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

#include "platform/db/decimal.h"

namespace zq::ovl {

enum class Type { Logical, Text, Number, Date, Array };

class Value;

namespace detail {
struct Array {
    int rows = 0;
    int columns = 0;  // 0: one-dimensional
    std::vector<Value> cells;  // row by row
};
bool operator==(const Array& a, const Array& b);
}  // namespace detail

// One variable's value. A new variable holds logical false, as does every
// element of a new array. Array elements are never arrays themselves.
class Value {
public:
    Value() = default;
    explicit Value(bool v) : m_v(v) {}
    explicit Value(const QString& v) : m_v(v) {}
    explicit Value(const Decimal& v) : m_v(v) {}
    explicit Value(int v) : m_v(Decimal(v)) {}
    explicit Value(long long v) : m_v(Decimal(v)) {}
    explicit Value(const QDate& v) : m_v(v) {}  // a null QDate is the empty date
    Value(const char*) = delete;  // would silently become a logical

    // An array of `rows` elements, or of rows x columns; indices count from 1.
    // Sizes out of range (see kMaxElements) give an empty array.
    static Value array(int rows, int columns = 0);
    static constexpr int kMaxElements = 100'000;  // of one array

    Type type() const { return static_cast<Type>(m_v.index()); }
    bool isArray() const { return type() == Type::Array; }

    // The value as that type; the type's empty value when it is another type.
    bool logical() const;
    QString text() const;
    Decimal number() const;
    QDate date() const;

    // Arrays. columns() is 0 for a one-dimensional array.
    int rows() const;
    int columns() const;
    int elementCount() const;
    // An element, or logical false when out of range or not an array.
    const Value& at(int row, int column = 1) const;
    // False when out of range, not an array, or `v` is itself an array.
    bool setAt(int row, int column, const Value& v);
    bool setAt(int index, const Value& v) { return setAt(index, 1, v); }

    friend bool operator==(const Value& a, const Value& b);

private:
    int cellIndex(int row, int column) const;
    std::variant<bool, QString, Decimal, QDate, detail::Array> m_v{false};
};

// Why a line of the file was not taken.
enum class Problem {
    MissingHeader,   // first line is not the header
    BadHeader,       // header with an unreadable version
    BadEncoding,     // not valid UTF-8
    BadLine,         // not "name type value"
    BadName,
    UnknownType,
    BadText,         // unterminated quotes, bad escape, text after the quotes
    BadNumber,
    BadDate,
    BadLogical,
    BadArraySize,    // not a whole positive size, or over kMaxElements
    UnknownArray,    // element of an array not declared above it
    BadIndex,        // index out of range or wrong number of indices
    Duplicate,       // the name came before; the later line is taken
    AfterEnd,        // content after the end line
    MissingEnd,      // no end line: the file was probably cut short
    TooManyElements, // the file's arrays together over kMaxFileElements
    TooManyLines,    // over kMaxLines; the rest is not read
    FileTooLarge,    // over kMaxFileBytes; the rest is not read
};

QString problemText(Problem p, bool english = false);

// What one file may hold, so that no file can make loading run out of
// memory (docs/sysinit-ovl.md).
inline constexpr int kMaxFileElements = 200'000;  // all array declarations of a file
inline constexpr int kMaxLines = 100'000;
inline constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

struct LineError {
    int line = 0;  // from 1
    Problem problem = Problem::BadLine;
    QString detail;  // the offending part of the line, shortened
};

enum class LoadStatus {
    Loaded,        // every line taken
    Missing,       // no such file; nothing changed
    Unreadable,    // could not be opened or read, or out of memory; nothing changed
    NewerVersion,  // written by a newer format version; nothing changed
    Damaged,       // the good lines were taken, `errors` lists the others
};

struct LoadResult {
    LoadStatus status = LoadStatus::Loaded;
    int variables = 0;  // variables taken from the file
    QList<LineError> errors;
    QString detail;  // system error text for Unreadable, the version for NewerVersion
    // loadGood(): the file was damaged or unreadable (status and errors say
    // how) and its previous good copy was read in its place.
    bool fromCopy = false;

    bool ok() const { return status == LoadStatus::Loaded; }
    // The file is there but could not be read whole.
    bool damaged() const { return status == LoadStatus::Damaged || status == LoadStatus::Unreadable; }
    // A message for the user naming the file and each bad line.
    QString message(const QString& path, bool english = false) const;
};

struct SaveResult {
    bool ok = true;
    QString error;  // system error text when not ok

    QString message(const QString& path, bool english = false) const;
};

// Where the last good content of the settings file `path` is kept.
QString previousCopy(const QString& path);
// Keeps the settings file `path` as it is, when it reads whole, as its
// previous copy; a failure to write the copy is answered.
SaveResult keepPreviousCopy(const QString& path);
// Writes a settings file's text whole: to a temporary file in the same
// folder, synced and renamed over the old one, so a failure leaves the old
// file as it was. VariableSet::save writes through it.
SaveResult writeSettingsText(const QString& path, const QByteArray& content);

// Named variables in the order they were first set. Names are
// case-insensitive and keep the spelling they were first set with.
class VariableSet {
public:
    // A letter or "_", then letters, digits and "_".
    static bool isValidName(QStringView name);
    // Case-insensitive match with "*" (any run) and "?" (one character).
    static bool matches(QStringView name, QStringView pattern);

    // False (and nothing set) for an invalid name.
    bool set(const QString& name, Value v);
    const Value* find(QStringView name) const;
    Value* find(QStringView name);
    // The value, or logical false when there is no such variable.
    const Value& value(QStringView name) const;
    bool contains(QStringView name) const { return find(name) != nullptr; }
    bool remove(QStringView name);
    void clear();
    QStringList names() const;
    int size() const { return static_cast<int>(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }

    // Reads the file into this set: each variable of the file replaces the
    // one of the same name; variables the file does not name stay as they are.
    LoadResult load(const QString& path);
    // The same, but a file that is damaged or unreadable gives nothing of
    // its own when its previous good copy (previousCopy) reads whole: the
    // copy is read instead (fromCopy). Without a good copy the good lines of
    // the damaged file are taken, as load() does.
    LoadResult loadGood(const QString& path);
    // Replaces the file with every variable of the set. The new content is
    // written to a temporary file in the same folder, synced and renamed over
    // the old one, so a failure leaves the old file as it was. A file that
    // reads whole is first kept as the previous good copy.
    SaveResult save(const QString& path) const;
    // The same with only the variables matching one of `like` and none of
    // `except`.
    SaveResult saveMatching(const QString& path, const QStringList& like,
                            const QStringList& except = {}) const;

    // The file's text for the variables matching `like` (all when empty) and
    // not `except`.
    QByteArray serialize(const QStringList& like = {}, const QStringList& except = {}) const;
    // Parses file text into this set, as load() does. Lines past the limits
    // above are not read and are reported; a file that cannot be held in
    // memory changes nothing and is Unreadable.
    LoadResult parse(const QByteArray& content);

    friend bool operator==(const VariableSet& a, const VariableSet& b);

private:
    static QString key(QStringView name) { return name.toString().toCaseFolded(); }
    void reindex();

    std::vector<std::pair<QString, Value>> m_items;
    QHash<QString, int> m_index;
};

}  // namespace zq::ovl
