#pragma once
// The record navigator: first, previous, next and last record of the
// window's header cursor, and a browse button whose action the window
// supplies. Each move is one indexed query on a keyset header (it shows the
// rows as other workstations left them and costs the same at any table
// size); the line views follow the header after every move.
#include <QFrame>
#include <QString>

#include <array>
#include <functional>

class QAbstractButton;

namespace zq::fw {

class StdForms;

class FPointer : public QFrame {
    Q_OBJECT
public:
    explicit FPointer(QWidget* parent = nullptr, const QString& name = QStringLiteral("fpointer1"));

    // Properties by their system names; pitemtable[0] is `pitemtable`,
    // [1] … [8] `pitemtable2` … `pitemtable9`, [9] `pitemtablea`.
    QString ptablename = QStringLiteral("outp_v");
    QString pmainkey = QStringLiteral("ctmno");
    bool pviewdbf = false;  // the header is a view
    bool potom = false;     // line views follow the header
    std::array<QString, 10> pitemtable{QStringLiteral("opitem_v")};

    // The SQL sources. With the window's pcsview the header is a local SQL
    // source, else with psqlview a server's: a move finds the neighbouring
    // key of pmainkey in the table psqlmaindbf ("table" or "db.table") by a
    // query, puts it in the window's pdispkey and requeries the header.
    bool psqlview = false;
    QString psqlmaindbf = QStringLiteral("outp");
    QString psqlwhere;  // the window's own condition, "WHERE …"
    QString psqlpkobj = QStringLiteral("Thisformset.form1.fgetkey1.text1.value");  // the current key
    // Names of the window's form and detail grids, for the window's own use.
    QString pformname = QStringLiteral("thisformset.form1");
    std::array<QString, 10> pgridname{QStringLiteral("Thisformset.form1.xbrowse1")};

    // The browse button's click; the class gives it none.
    std::function<void()> browseAction;

    QAbstractButton* button(const QString& name) const;
    // Moving buttons by position: 1 at the first record (first and previous
    // off), 2 at the last (next and last off), 3 in between (all on).
    void onoffbtn(int mode);

    // The moves. top and end: false on an empty source. back and next:
    // true when they reached the neighbouring record, false at either end
    // (the end's message shown) or on an empty source.
    bool top();
    bool back();
    bool next();
    bool end();

private:
    enum class Step { Least, Greatest, Below, Above };
    StdForms* window() const;
    void finish(int state);
    // A move over an SQL source: the state it ends in, or 0 when it stopped.
    int sqlMove(Step step);
    QString currentKey() const;
};

// Runs `moves` next-moves through `navigator` (the first record again after
// the last), with the line views following; milliseconds. No message is
// shown. For the benchmark figure navigate_window.
double timeNextMoves(FPointer& navigator, int moves);

}  // namespace zq::fw
