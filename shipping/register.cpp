/*
 * Fills the window factory with the creators of the shipping windows and declares the names their
 * prints can use. No window is built while registering: each creator runs when its name is opened
 * and passes the window arguments on. Some names are registered directly here, the others by the
 * register functions of their own sources, which this function only calls.
 */
#include "shipping/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "sales/qtyform.h"
#include "shipping/doclists.h"
#include "shipping/docnote.h"
#include "shipping/faxbook.h"
#include "shipping/faxlists.h"
#include "shipping/packing.h"
#include "shipping/getsmark.h"
#include "shipping/invlists.h"
#include "shipping/invoice.h"
#include "shipping/orderpicks.h"
#include "shipping/pfaxbook.h"
#include "shipping/phrase.h"
#include "shipping/pinvo.h"
#include "shipping/ppack.h"
#include "shipping/salcadd.h"
#include "shipping/smark.h"

namespace zq::shipping {

void registerWindows() {
    rt::registerWindow(QStringLiteral("packing"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PackingWindow(a)); });
    registerFaxLists();
    rt::registerWindow(QStringLiteral("faxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new FaxbookWindow(a)); });
    // inputs() is called on the class, so the print's names are known before any such window
    // exists.
    printing::declarePrint(PfaxbookWindow::inputs());
    rt::registerWindow(QStringLiteral("pfaxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PfaxbookWindow(a)); });
    registerPhrases();
    // Adds both smark and seekmark; smark is created there without the asModal wrapping used here.
    registerMarks();
    rt::registerWindow(QStringLiteral("getsmark"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetSmark(a)); });
    registerDocnote();
    registerDocLists();
    rt::registerWindow(QStringLiteral("invoice"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new InvoiceWindow(a)); });
    // Salcadd takes its work table's alias from a SalcaddRequest in the arguments, so the opener
    // has to pass one.
    rt::registerWindow(QStringLiteral("salcadd"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Salcadd(a)); });
    // This window has no class of its own: the shared line detail creator is set to the iitem_v
    // lines, with quantities and cartons but without notes.
    rt::registerWindow(QStringLiteral("iqtyform"),
                       sales::lineDetailCreator({.lines = QStringLiteral("iitem_v"), .quantities = true,
                                                 .notes = false, .cartons = true, .script = QStringLiteral("iqtyform")}));
    registerOrderPicks();
    registerInvoiceLists();
    printing::declarePrint(Pinvo::inputs());
    // The same list the Ppack constructor passes to declare().
    printing::declarePrint(Ppack::inputs());
    rt::registerWindow(QStringLiteral("pinvo"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Pinvo(a)); });
    rt::registerWindow(QStringLiteral("ppack"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Ppack(a)); });
}

}  // namespace zq::shipping
