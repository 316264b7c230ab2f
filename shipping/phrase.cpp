/*
 * Sets up the phrase editing grid and registers it together with the phrase pick list. The
 * constructor opens the phrase view in the window's session and points both the tool bar and the
 * grid at it, so they work on the same rows. Moving to a cell in the grid calls cellEntered(),
 * which fills in a missing item number. registerPhrases() has to run before either window can be
 * opened by its registered name.
 */
#include "shipping/phrase.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/gendbc.h"
#include "framework/gridbar.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"

namespace zq::shipping {

namespace {

const QString kView = QStringLiteral("phrase_v");
const QString kNumber = QStringLiteral("phraseno");
const QString kText = QStringLiteral("phrasename");

}  // namespace

PhraseWindow::PhraseWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("phrase")) {
    setWindowTitle(QStringLiteral("片語資料建立"));
    auto* layout = new QVBoxLayout(form());
    m_bar = new fw::GridBar(form(), QStringLiteral("cmdmenu2"));
    m_bar->ptablename = kView;
    m_bar->pdelkey = fw::blankKey(kText);
    for (const char* n : {"seabtn", "prnbtn", "showbtn"}) fw::hideByRights(m_bar->button(QString::fromLatin1(n)));
    layout->addWidget(m_bar);

    session().openView(kView);
    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = kView;
    m_grid->setColumns({{kNumber, QStringLiteral("項次")}, {kText, QStringLiteral("片      語       內        容")}});
    m_grid->grid1()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->grid1()->horizontalHeader()->setStretchLastSection(true);  // the text takes the grid's width
    connect(m_grid, &fw::Xbrowse::activeCellMoved, this, &PhraseWindow::cellEntered);
    layout->addWidget(m_grid, 1);
    layout->addWidget(new fw::Fhelp(form()));
    setMinimumSize(600, 420);  // both columns in view: the grid does not scroll sideways
    initialize(args);
}

void PhraseWindow::cellEntered() {
    db::Cursor* c = m_grid->lineCursor();
    // Nothing is numbered without a current row or while the grid refuses input, so moving through
    // a read-only list changes no data.
    if (!c || !c->hasRow() || !m_grid->inputAllowed()) return;
    // The number column is looked up by field name and converted to the grid's model index, so the
    // test does not depend on a fixed column position.
    if (m_grid->grid1()->currentIndex().column() != m_grid->modelColumn(m_grid->shownColumnOf(kNumber))) return;
    // A number already there is kept; one of blanks alone counts as missing.
    if (!c->text(kNumber).trimmed().isEmpty()) return;
    // position() counts from 0, hence the 1 added: position 11 gives "00012". Five is a minimum
    // width, so position 99999 would give the six digits "100000".
    c->setValue(kNumber, QStringLiteral("%1").arg(c->position() + 1, 5, 10, QLatin1Char('0')));
    m_grid->refresh();
}

void registerPhrases() {
    rt::registerWindow(QStringLiteral("phrase"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PhraseWindow(a)); });
    // Every phrase whatever the text passed; the pick answers the text as
    // stored in its 40 characters.
    rt::registerWindow(QStringLiteral("seekphra"),
                       fw::pickListCreator({QStringLiteral("片語選擇視窗"),
                                            QStringLiteral("phrase_sv"),
                                            {{kText, QStringLiteral("片  語  內  容"), 40}, {kNumber, QStringLiteral("代號")}},
                                            [](const db::Cursor& c) {
                                                // Without a current row the answer is an empty
                                                // string, not 40 blanks.
                                                return c.hasRow() ? codepage::big5Pad(c.text(kText), 40) : QString();
                                            }}));
}

}  // namespace zq::shipping
