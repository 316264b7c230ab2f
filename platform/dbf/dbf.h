#pragma once
// dBase table files (.dbf) with Big5 text: a reader that takes what the
// common writers of the family produce, memo files (.fpt, .dbt) included,
// and a writer of plain tables with an optional .fpt memo file.
//
// File layout: a 32-byte header (version, last update, record count, header
// and record length), one 32-byte descriptor per field, 0x0D, then the
// records (a flag byte, ' ' or '*' for deleted, then the fields as text),
// then 0x1A. All counts are little-endian.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

#include "platform/db/decimal.h"
#include "platform/db/schema.h"

namespace zq::dbf {

enum class Error {
    None,
    NotFound,         // no such file
    Unreadable,       // could not be opened or read
    NotATable,        // the first byte is no table version we know
    TruncatedHeader,  // the file ends inside its header
    BadHeader,        // counts or lengths that do not fit together
    BadField,         // a field descriptor that cannot be right
    TruncatedData,    // fewer records in the file than the header says
    BadRecord,        // a record whose deletion flag is neither ' ' nor '*'
    BadMemoFile,      // the memo file's header is unreadable
    BadDefinition,    // writer: a field list that cannot be written
    BadValue,         // writer: a value that does not fit its field
    NotInCodePage,    // writer: a text with a character Big5 has no code for
    WriteFailed,      // writer: the file system refused
};

// The reason in words, with the detail (file, field or record) appended.
QString errorText(Error e, const QString& detail, bool english = false);

struct Field {
    QString name;   // as stored (usually upper case)
    char type = 'C';
    int width = 0;
    int decimals = 0;
    int offset = 0;  // within the record, counting the flag byte

    // The field as a schema field (lower-case name) for the types C, N (also
    // F), D, L and M; nullopt for the others.
    std::optional<db::FieldDef> fieldDef() const;
};

class Reader {
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads and checks the header and field list; a memo file of the same base
    // name (.fpt or .dbt, any case) is opened when the table has memo fields.
    bool open(const QString& path);
    void close();
    bool isOpen() const;

    Error error() const { return m_error; }
    QString errorString(bool english = false) const { return errorText(m_error, m_detail, english); }

    const QVector<Field>& fields() const { return m_fields; }
    int fieldIndex(QStringView name) const;  // case-insensitive; -1 when absent
    qint64 recordCount() const { return m_count; }  // deleted records included
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    QDate lastUpdate() const { return m_updated; }
    int version() const { return m_version; }
    // The table has memo fields but no memo file was found: memo values are
    // read as empty texts.
    bool memoMissing() const { return m_memoMissing; }

    // Moves to the next record; records marked deleted are passed over
    // unless `includeDeleted`. False at the end and on a damaged record
    // (error() then tells which).
    bool next(bool includeDeleted = false);
    // Moves to record `number` (from 1), deleted or not.
    bool go(qint64 number);
    // Back before the first record.
    void rewind();

    // The current record.
    qint64 recordNumber() const { return m_current; }  // from 1; 0 before the first
    bool deleted() const;
    // The typed value: C QString without trailing blanks, N and F Decimal
    // (blank is zero), D QDate (blank is the empty date), L bool, M QString.
    // `ok` is false when the stored text is not a value of its type (the
    // type's empty value is given; for C and M, bytes that are no whole
    // Big5 character read as '?') or the field's type is not read here.
    QVariant value(int field, bool* ok = nullptr) const;
    QVariant value(QStringView name, bool* ok = nullptr) const;
    QString text(int field) const { return value(field).toString(); }  // C and M
    QByteArray raw(int field) const;  // the stored bytes

private:
    struct Memo;
    bool fail(Error e, const QString& detail);
    bool load(qint64 index);  // into m_record
    bool openMemo(const QString& path);
    QVariant memoValue(const QByteArray& ref, bool* ok) const;

    QFile m_file;
    QString m_path;
    Error m_error = Error::None;
    QString m_detail;
    int m_version = 0;
    QDate m_updated;
    qint64 m_count = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    QVector<Field> m_fields;
    std::unique_ptr<Memo> m_memo;
    bool m_memoMissing = false;

    qint64 m_current = 0;
    QByteArray m_record;
    // Records read ahead: m_bufCount records from index m_bufFirst.
    QByteArray m_buffer;
    qint64 m_bufFirst = 0;
    qint64 m_bufCount = 0;
};

class Writer {
public:
    Writer();
    ~Writer();  // without commit() nothing is written
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts a new table at `path` with fields of the types C (1-254 bytes),
    // N (1-20 digits, decimals at most 15 and leaving room for the point and
    // a digit), D, L and M. The file is written to a temporary file beside
    // it; `path` itself changes only at commit(). Memo fields add a memo file
    // of the same base name with the extension .fpt.
    bool create(const QString& path, const QVector<db::FieldDef>& fields);
    // One record, values in field order: C a text (Big5, cut at a character
    // boundary within the width), N Decimal, integer, double or number text
    // (rounded to the decimals; too wide is an error), D QDate (null: blank),
    // L bool, M a text. An invalid QVariant writes the field blank. A text
    // with a character Big5 has no code for is refused (NotInCodePage, the
    // detail naming the field and the character). A refused record leaves
    // nothing behind, in the table or the memo file.
    bool append(const QVariantList& values);
    // Writes the header with the counts and the end marker, then puts the
    // files in place.
    bool commit();
    void cancel();

    Error error() const { return m_error; }
    QString errorString(bool english = false) const { return errorText(m_error, m_detail, english); }
    qint64 recordCount() const { return m_count; }

private:
    bool fail(Error e, const QString& detail);
    // Puts the field into `out`; a memo's blocks go to `memo`, numbered on from `nextBlock`.
    bool encode(const db::FieldDef& f, const QVariant& v, char* out, QByteArray& memo, quint32& nextBlock);
    QByteArray header() const;

    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QSaveFile> m_memo;
    QVector<db::FieldDef> m_fields;
    int m_recordLength = 0;
    qint64 m_count = 0;
    quint32 m_nextBlock = 0;  // next free memo block
    Error m_error = Error::None;
    QString m_detail;
};

// Adds records to a table that exists, in place, for tables another program
// shares: from open() to close() an exclusive lock on the whole file is held
// (a Linux open-file lock, which the SMB client passes on as a byte-range
// lock). Each record is written after the last, then the end marker, then
// the header's count and date, so a reader that goes by the count never
// sees half a record. Fields the values do not name stay empty: blank, or
// zero bytes for the binary types. Memo values are not written.
class Appender {
public:
    Appender();
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    // Opens the table for writing and takes the lock, waiting up to `waitMs`
    // while another holds it (then Unreadable, "locked").
    bool open(const QString& path, int waitMs = 3000);
    void close();  // releases the lock
    bool isOpen() const;

    const QVector<Field>& fields() const { return m_fields; }
    int fieldIndex(QStringView name) const;
    qint64 recordCount() const { return m_count; }

    // One record, the values by field name (any case) as Writer::append
    // takes them; a name the table lacks, or a value for a memo or a binary
    // field, is refused (BadValue) and nothing is written.
    bool append(const QVariantHash& values);

    Error error() const { return m_error; }
    QString errorString(bool english = false) const { return errorText(m_error, m_detail, english); }

private:
    bool fail(Error e, const QString& detail);

    QFile m_file;
    QVector<Field> m_fields;
    qint64 m_count = 0;
    int m_headerLength = 0;
    int m_recordLength = 0;
    Error m_error = Error::None;
    QString m_detail;
};

}  // namespace zq::dbf
