#pragma once
// The twenty settings strings: sets 1 to 9, 0 and a to j. A setting is one
// position, or a run of positions, of one string, counted from 1.
#include <QChar>
#include <QString>

#include <array>

namespace zq::rt {

class Settings {
public:
    static constexpr int kWidth = 500;   // sets 1 to 9 and 0 after normalize()
    static constexpr int kZeroFill = 400;  // fill of an empty set 2 to 9 or 0

    // The set ids in storage order: "1234567890abcdefghij".
    static QString ids();
    // Public variable of a set: "_xsysmark", "_xsysmark2" … "_xsysmark0",
    // "_xsysmarka" … "_xsysmarkj"; empty for an unknown id.
    static QString variableName(QChar set);

    // The string of a set as held; empty for an unknown id.
    QString text(QChar set) const;
    // Stores a string as given (no filling or cutting); unknown ids are ignored.
    void setText(QChar set, const QString& value);
    // Every string back to empty.
    void clear();

    // The filling and cutting applied after the settings file is loaded:
    // set 1 blank-filled and cut to 500; sets 2-9 and 0 become 400 "0" when
    // empty or blank, then blank-filled and cut to 500; sets a-j become 500
    // "0" when empty or blank and are otherwise left as they are.
    void normalize();

    // `len` characters from 1-based `pos`; a run past the end gives the part
    // that exists, a position past the end (or below 1) gives empty text.
    QString getmark(int pos, int len = 1) const;
    QString get2mark(int pos, int len = 1) const;
    // Set named by a character or a text ("0", "2"-"9", "a"-"j", blanks
    // around it ignored; empty names set 1).
    QString getnmark(QChar set, int pos, int len = 1) const;
    QString getnmark(const QString& set, int pos, int len = 1) const;
    // Any set, set 1 included; an unknown id gives empty text.
    QString value(QChar set, int pos, int len = 1) const;

private:
    static int indexOf(QChar set);
    QString read(int index, int pos, int len) const;

    std::array<QString, 20> sets_;
};

// The process-wide settings.
Settings& settings();

// Setting 0/97 is "!": the shared texts in English.
bool english();

}  // namespace zq::rt
