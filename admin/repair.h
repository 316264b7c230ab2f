#pragma once
// Repair of damaged dBase table (.dbf) and memo (.fpt) file headers at byte
// level: the import files, the address files, the dial host's call tables.
// Each repair first checks that the file is a plausible table or memo file
// of its kind and refuses any other, and writes a safety copy beside it
// before it changes a byte.
#include <QByteArray>
#include <QString>

namespace zq::admin {

// Byte helpers: two bytes little-endian (low byte first), and big-endian
// unsigned integers of any length.
QByteArray Dec2Word(qint64 n);
qint64 Word2Dec(const QByteArray& bytes);
qint64 UnMSBLSB(const QByteArray& bytes);
QByteArray ToMSBLSB(qint64 n, int count = 1);

// Results beyond those of the procedures: the file is no plausible table or
// memo file of its kind (name, descriptors, zero record length), and the
// safety copy could not be written.
inline constexpr int kNotPlausible = -14;
inline constexpr int kNoSafetyCopy = -15;

// The safety copy: the name with its extension replaced by ".FIX" (CTM.DBF
// to CTM.FIX; CTM.FIX1, CTM.FIX2 … when that exists). Its path, or empty
// text when it could not be written.
QString safetyCopyOf(const QString& path);

// Sets the record count of a table file from its size: the negative system
// error when it cannot be opened for reading and writing; -11 for 64 bytes
// or less; -12 for a type byte that is no table's; -13 for a header length
// beyond the size or of 64 or less; kNotPlausible, kNoSafetyCopy; 0 when the
// count is right (nothing written); else the type byte after rewriting.
int UFIXDBF(const QString& path);

// Sets the next free block of a memo file from its size: 0 after the
// rewrite; the negative system error; -11 for a file shorter than its
// 512-byte header; kNotPlausible for a file not named .fpt or one that
// starts as a table file; kNoSafetyCopy.
int UFIXFPT(const QString& path);

// Checks the type byte and the record count of a table file and mends
// them: the repairs made (0 to 2), -1 when no file was named or chosen, -2
// when it cannot be opened, kNotPlausible, kNoSafetyCopy. The safety copy
// is always made (`copy` is kept for callers); `display` 1 shows the
// messages.
int FixTable(const QString& path = {}, int copy = 0, int display = 0);

// The error display: five lines of an error, waiting for a key.
void errHandler(int number, const QString& message, const QString& codeLine, const QString& program, int line);

}  // namespace zq::admin
