#pragma once
// The dial host's call tables: the dBase files fstatus.dbf and tfstatus.dbf
// that an outside dial host shares with every workstation in one folder.
// The host adds a row to fstatus for each incoming call (wstatus "1"); a
// workstation adds each dial request (wstatus "2") to both files, under
// the file's lock while it appends. Nothing here creates, changes or
// removes a row: the files belong to the host.
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVector>

#include <optional>

namespace zq::dial {

// Widths of the system's own numbers and extensions.
inline constexpr int kNumberWidth = 30;
inline constexpr int kExtensionWidth = 5;

// A caller's number as the host wrote it, made fit for showing and for
// queries: control characters removed, trimmed, at most kNumberWidth
// characters.
QString callerNumber(const QString& raw);

// Extensions agree when they are equal once trimmed, or when either is blank.
bool extensionsAgree(const QString& a, const QString& b);

// The first character of `number` that a telephone cannot dial: anything
// but digits, blanks and + - ( ) , # *. A null QChar when every one can be
// dialled. Dial requests and faxes both take only such numbers.
QChar undialable(QStringView number);
// The characters undialable() lets through, as the messages name them.
QString dialableCharacters();

// A number to dial: every "-" removed, then trimmed; it may hold only the
// characters undialable() lets through.
struct DialNumber {
    enum Check { Ok, Empty, BadCharacter };
    QString number;
    Check check = Empty;
    QChar bad;  // the first character that cannot be dialled
};
DialNumber dialNumber(const QString& typed);

class CallTables {
public:
    // `folder` must be an absolute path; with or without a trailing separator.
    explicit CallTables(const QString& folder);

    bool folderValid() const { return m_valid; }
    // The file of "fstatus" or "tfstatus" in the folder: the one there,
    // whatever the case of its name, else the lower-case name.
    QString path(const QString& table) const;
    bool exists(const QString& table) const;

    enum class Status {
        Written,
        Nothing,     // an empty number: nothing written
        NoTables,    // the folder is not valid or a table is missing: nothing written
        BadNumber,   // a character that cannot be dialled: nothing written
        TooLong,     // wider than a table's callid: nothing written
        Failed,      // a table could not be written (`error`); fstatus may hold the row
    };
    struct Result {
        Status status = Status::Nothing;
        QString number;  // as written
        int width = 0;   // the callid width, for TooLong
        QChar bad;       // for BadNumber
        QString error;
    };
    // Writes a dial request for `typed` from `extension` at `now`: to
    // fstatus, then to tfstatus, each under its file's lock.
    Result dial(const QString& typed, const QString& extension, const QDateTime& now) const;

private:
    QString m_folder;
    bool m_valid = false;
};

// The incoming calls of fstatus, read as the table grows. The host only
// appends rows, and ends a call by removing its row or changing its status;
// so each read takes the rows appended since the last one and looks again
// at the calls it holds, whatever the size of the table. A table that was
// replaced or cut, or whose last row read is another row now, is read
// again whole.
class CallReader {
public:
    // The caller's number of the first incoming call for `extension`, in
    // ascending order of DateM (rows of equal stamps in file order), made
    // fit by callerNumber(). Nothing when fstatus is not there (`tableThere`
    // false) or holds no such call; `error` says why a table that is there
    // could not be read.
    std::optional<QString> incoming(const CallTables& tables, const QString& extension, bool* tableThere = nullptr,
                                    QString* error = nullptr);

    // Records the last incoming() read, and the calls it holds.
    qint64 recordsRead() const { return m_read; }
    int callsHeld() const { return int(m_calls.size()); }

private:
    void forget();

    QString m_path, m_extension;
    quint64 m_device = 0, m_inode = 0;
    int m_headerLength = 0, m_recordLength = 0;
    qint64 m_count = 0;   // records read up to now
    QByteArray m_last;    // which row the last of them was: its number, extension and stamp
    QVector<qint64> m_calls;  // record numbers of the calls for the extension, ascending
    qint64 m_read = 0;
};

}  // namespace zq::dial
