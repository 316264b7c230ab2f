#pragma once
// The address picker `getaddr`, which composes a postal address from the
// three levels of `addr` and character buttons, and the level pick list
// `seekcity1` over the scratch list addr_sv.
#include <QString>
#include <QWidget>

#include <optional>

#include "framework/pickgrid.h"
#include "framework/stdforms.h"

class QLineEdit;

namespace zq::md {

// One chosen row of seekcity1, from its answer: name (16 bytes), serial
// number (6) and postal code (5).
struct AddrPick {
    QString name;    // trimmed
    QString serno;   // six bytes, as stored and blank-padded
    QString areano;  // five bytes, trailing blanks kept
};

// The answer of seekcity1 for a row: name, serial number and postal code,
// each blank-padded to its width in Big5 bytes (27 bytes in all).
QString addrPickAnswer(const QString& name, const QString& serno, const QString& areano);
// The parts of an answer; nothing for "NOSHOW" or an empty answer.
std::optional<AddrPick> parseAddrPick(const QString& answer);

// Empties the scratch list addr_sv of `session` (opening it without data
// when it is not open) and fills it with the rows of `addr` whose parent is
// `parent` (blank: the top level), ordered by serial number; the list
// stands on its first row.
db::Cursor& fillAddrScratch(db::DataSession& session, const QString& parent);

// `text` without the blanks at both ends (other white space stays).
QString trimBlanks(const QString& text);

// The pick list "縣市資料瀏覽": the rows its caller holds in addr_sv; it
// answers the composite of the chosen row, or is cancelled ("NOSHOW").
class Seekcity1 : public fw::StdForms {
    Q_OBJECT
public:
    explicit Seekcity1(const rt::WindowArgs& args = {});
    fw::Showgrid* showgrid1() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    fw::Showgrid* m_grid;
};

// The picker "地址輸入法": answers the composed text on OK and is cancelled
// (empty text) by Cancel.
class GetAddr : public fw::StdForms {
    Q_OBJECT
public:
    explicit GetAddr(const rt::WindowArgs& args = {});

    QLineEdit* text1() const { return m_text; }
    QString countyKey() const { return m_countyKey; }
    QString districtKey() const { return m_districtKey; }

    // Level 1 county, 2 district, 3 road: lists the level in seekcity1 and
    // takes the pick.
    void pickLevel(int level);
    // Applies a seekcity1 answer of `level` to the text and the keys.
    void takePick(int level, const QString& answer);
    // Appends a character to the text trimmed of blanks.
    void appendText(const QString& character);

    // The captions of the character buttons, in order.
    static const QStringList& characters();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void focusText();

    QLineEdit* m_text;
    QString m_countyKey;  // serial numbers, blank until picked
    QString m_districtKey;
};

// The creators of the window factory.
QWidget* makeGetaddr(const rt::WindowArgs& args);
QWidget* makeSeekcity1(const rt::WindowArgs& args);

}  // namespace zq::md
