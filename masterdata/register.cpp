/*
 * Ties window names to the functions that build them, so a window can be opened by name without
 * its class being known to the caller. registerWindows() hands rt::registerWindow() a name and a
 * creator: a lambda around a constructor, a make function, or the result of codeTableCreator() or
 * codePickCreator(). The creator also settles how the window appears, either returned bare or
 * wrapped as a dialog. Along the way the inputs of the print windows are declared, which needs no
 * window to exist. All this has to run before a window is asked for by name.
 */
#include "masterdata/register.h"

#include <QDialog>

#include "framework/lookups.h"
#include "masterdata/addredit.h"
#include "masterdata/addrtran.h"
#include "masterdata/codetables.h"
#include "masterdata/ctmprint.h"
#include "masterdata/labels.h"
#include "masterdata/lookctm.h"
#include "masterdata/lookgood.h"
#include "masterdata/looksup.h"
#include "masterdata/ctm.h"
#include "masterdata/ctmgood.h"
#include "masterdata/ctmm.h"
#include "masterdata/editdesc.h"
#include "masterdata/getaddr.h"
#include "masterdata/goods.h"
#include "masterdata/goodsn.h"
#include "masterdata/goodsprint.h"
#include "masterdata/seeksup.h"
#include "masterdata/stockreports.h"
#include "masterdata/sup.h"
#include "masterdata/supprint.h"
#include "runtime/windows.h"

namespace zq::md {

namespace {

// A window the menu opens modal: a dialog of its own that blocks the main window.
QDialog* modal(fw::StdForms* w) {
    // asModal() supplies the dialog, and its modality is then widened to the whole application. Qt
    // takes up a changed modality only when the window is next shown, so it is set here, before
    // the caller receives the dialog. In this function goods and ctmgood go through this helper;
    // the lambdas that call asModal() directly keep the modality it gives.
    QDialog* d = fw::asModal(w);
    d->setWindowModality(Qt::ApplicationModal);
    return d;
}

}  // namespace

// The names are plain strings that other code repeats: the code choosers of the stock reports name
// "seekgood" and "seekstock", for example. A name changed here has to be changed at those places
// too, since the compiler cannot notice a mismatch.
void registerWindows() {
    rt::registerWindow(QStringLiteral("addredit"), [](const rt::WindowArgs& a) -> QWidget* { return new AddrEdit(a); });
    rt::registerWindow(QStringLiteral("addrtran"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new AddrTran(a)); });
    rt::registerWindow(QStringLiteral("addrtran2"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new AddrTran2(a)); });
    rt::registerWindow(QStringLiteral("getaddr"), makeGetaddr);
    rt::registerWindow(QStringLiteral("seekcity1"), makeSeekcity1);
    // codeTableCreator() runs now, during registration, and what it returns is the creator. One
    // function thus serves four code tables, told apart by the name passed in.
    rt::registerWindow(QStringLiteral("curtype"), codeTableCreator(QStringLiteral("curtype")));
    rt::registerWindow(QStringLiteral("kind"), codeTableCreator(QStringLiteral("kind")));
    rt::registerWindow(QStringLiteral("sales"), codeTableCreator(QStringLiteral("sales")));
    rt::registerWindow(QStringLiteral("stock"), codeTableCreator(QStringLiteral("stock")));
    rt::registerWindow(QStringLiteral("seeksales"), codePickCreator(QStringLiteral("seeksales")));
    rt::registerWindow(QStringLiteral("seekstock"), codePickCreator(QStringLiteral("seekstock")));
    rt::registerWindow(QStringLiteral("goods"), [](const rt::WindowArgs& a) -> QWidget* { return modal(new GoodsWindow(a)); });
    rt::registerWindow(QStringLiteral("goodsn"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Goodsn(a)); });
    rt::registerWindow(QStringLiteral("goodref"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GoodRef(a)); });
    rt::registerWindow(QStringLiteral("looksqprice"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Looksqprice(a)); });
    rt::registerWindow(QStringLiteral("editdesc"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new EditDesc(a)); });
    rt::registerWindow(QStringLiteral("ctm"), makeCtm);
    rt::registerWindow(QStringLiteral("ctmm"), makeCtmm);
    rt::registerWindow(QStringLiteral("attention"), makeAttention);
    // Handed a supplier code, modal: a dialog of its own over the main window.
    rt::registerWindow(QStringLiteral("sup"),
                       [](const rt::WindowArgs& a) { return fw::asModalWhenAsked(new SupWindow(a)); });
    rt::registerWindow(QStringLiteral("seeksup"), makeSeeksup);
    rt::registerWindow(QStringLiteral("supssfmt"), makeSupssfmt);
    rt::registerWindow(QStringLiteral("looksup"), makeLooksup);
    rt::registerWindow(QStringLiteral("looksupbrs"), makeLooksupbrs);
    rt::registerWindow(QStringLiteral("seekctm"), makeSeekctm);
    rt::registerWindow(QStringLiteral("ctmsfmt"), makeCtmsfmt);
    rt::registerWindow(QStringLiteral("lookctm"), makeLookctm);
    rt::registerWindow(QStringLiteral("lookctmbrs"), makeLookctmbrs);
    rt::registerWindow(QStringLiteral("seekgood"), makeSeekgood);
    rt::registerWindow(QStringLiteral("goodsfmt"), makeGoodsfmt);
    rt::registerWindow(QStringLiteral("lookgood"), makeLookgood);
    rt::registerWindow(QStringLiteral("lookgoodbrs"), makeLookgoodbrs);
    rt::registerWindow(QStringLiteral("supcopy"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new SupCopy(a)); });
    // inputs() is static, so a report can be declared without building its window. The stock
    // report constructors pass the same inputs() to declare(), which keeps both declarations
    // alike. A new print window needs an entry in this list as well as its registration below.
    for (const printing::PrintInputs& p :
         {PgqtyWindow::inputs(), PdgqtyWindow::inputs(), PgioWindow::inputs(), CtmList::inputs(), CtmCard::inputs(),
          Plabelc::inputs(), Plabelg::inputs(), PctmgoodWindow::inputs(), SupList::inputs(), PgoodsWindow::inputs()})
        printing::declarePrint(p);
    // Returned without a dialog wrapper, unlike the customer list further down.
    rt::registerWindow(QStringLiteral("pgqty"), [](const rt::WindowArgs& a) -> QWidget* { return new PgqtyWindow(a); });
    rt::registerWindow(QStringLiteral("pdgqty"), [](const rt::WindowArgs& a) -> QWidget* { return new PdgqtyWindow(a); });
    rt::registerWindow(QStringLiteral("pgio"), [](const rt::WindowArgs& a) -> QWidget* { return new PgioWindow(a); });
    rt::registerWindow(QStringLiteral("pctm"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new CtmList(a)); });
    rt::registerWindow(QStringLiteral("pctmcart"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new CtmCard(a)); });
    rt::registerWindow(QStringLiteral("plabelc"), [](const rt::WindowArgs& a) -> QWidget* { return new Plabelc(a); });
    rt::registerWindow(QStringLiteral("plabbroc"), makePlabbroc);
    rt::registerWindow(QStringLiteral("plabelg"), [](const rt::WindowArgs& a) -> QWidget* { return new Plabelg(a); });
    rt::registerWindow(QStringLiteral("plabbrog"), makePlabbrog);
    rt::registerWindow(QStringLiteral("ctmgood"), [](const rt::WindowArgs& a) -> QWidget* { return modal(new CtmgoodWindow(a)); });
    rt::registerWindow(QStringLiteral("pctmgood"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PctmgoodWindow(a)); });
    rt::registerWindow(QStringLiteral("psup"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new SupList(a)); });
    rt::registerWindow(QStringLiteral("pgoods"), [](const rt::WindowArgs& a) -> QWidget* { return new PgoodsWindow(a); });
}

}  // namespace zq::md
