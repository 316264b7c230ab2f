#pragma once
// Every setting the code reads, by name: `setting::sales::homeCurrency()`
// is the text at that setting's place in its settings string, as held (see
// Settings::value). Where a settings window edits the same place, the
// settings windows' table (runtime/settingstable.cpp) must agree with the
// entry here on set, position and width; a test checks that.
#include <QString>

#include <vector>

namespace zq::setting {

struct Setting {
    char16_t set;      // the settings string: '1' to '9', '0', 'a' to 'j'
    int pos;           // its first position, from 1
    int width;         // its positions
    const char* name;  // "group.name"
    const char* initial;  // its text in a new program folder, blank-filled to its width
    QString operator()() const;
    // A switch: on when it holds "1", off for anything else.
    bool flag() const;
    // A digit (decimals and the like): digitOf its text.
    int digit() const;
};

// "0" to "9" give their number; anything else (empty, a blank, a letter,
// more than one character) is not a digit and counts 0.
int digitOf(const QString& text);

// group, name, set, first position, width, and the text it starts with in a
// new program folder (blank-filled to its width)
#define ZQ_SETTINGS(X)                                                                                     \
    /* the system */                                                                                       \
    X(system, renumberLines, '1', 26, 1, "")      /* "0": grid lines renumbered after a paste */           \
    X(system, hideBrowse, '1', 29, 1, "")         /* "!": no browse button on the navigator */             \
    X(system, serverDialect, '1', 21, 1, "")      /* "2": the server's key queries in the second dialect */\
    X(system, dateFormat, '1', 31, 1, "")         /* "0" Taiwan year, "1" m/d/y, "2" y/m/d, … */           \
    X(system, statusBar, '1', 38, 1, "")                                                                   \
    X(system, logins, '1', 40, 1, "")             /* "1": login and user rights */                         \
    X(system, nullAsEmpty, '1', 62, 1, "")        /* "0": null values show as empty text */                \
    X(system, lookupQuery, '1', 61, 1, "")        /* "1": lookups by a local query, else a seek */         \
    X(system, capitals, '1', 80, 1, "")           /* "1": lookup fields type capitals */                   \
    X(system, sqlAttempts, '1', 81, 3, "")        /* attempts of a server transaction */                   \
    X(system, lookupAttempts, '1', 101, 3, "")    /* attempts of a server lookup */                        \
    X(system, changeLog, '1', 104, 1, "")                                                                  \
    X(system, versionStep, '1', 105, 1, "")       /* "0": the start-up checks the version */               \
    X(system, phrases, '1', 106, 1, "")           /* "0" pick window, "2" server, else local */            \
    X(system, showChanges, '1', 107, 1, "")       /* "!": settings changes are shown */                    \
    X(system, hideAdjust, '1', 111, 1, "")        /* "1": no layout adjustment buttons */                  \
    X(system, noSaveQuestion, '1', 113, 1, "")    /* "1": no "continue?" after a save */                   \
    X(system, keyboards, '0', 129, 1, "0")         /* "!": keyboard layouts switched */                    \
    X(system, english, '0', 97, 1, "0")            /* "!": the shared texts in English */                  \
    X(system, machineName, '0', 96, 1, "0")        /* "!": a workstation is named by its computer */       \
    /* printing */                                                                                         \
    X(printing, exportType, '1', 58, 1, "")                                                                \
    X(printing, pageSetupDialog, '1', 60, 1, "")  /* "0": the page set-up dialog, else a printer choice */ \
    X(printing, askPageRange, '1', 78, 1, "")                                                              \
    X(printing, setupProcedure, '1', 85, 1, "")   /* "1": the page set-up procedure */                     \
    X(printing, layoutPrinter, '1', 92, 1, "")    /* "0": layouts keep their own printer */                \
    X(printing, hideExport, '1', 108, 1, "")      /* "!": no export button */                              \
    X(printing, pageCount, '1', 112, 1, "")       /* "1" a dry run, "2" a temporary file */                \
    /* the customer's pictures of the launcher */                                                          \
    X(pictures, custom, '1', 115, 1, "")                                                                   \
    X(pictures, folder, '0', 1, 40, "")                                                                    \
    X(pictures, logo, '0', 41, 10, "")                                                                     \
    X(pictures, title, '0', 51, 10, "")                                                                    \
    /* decimals */                                                                                         \
    X(decimals, quantity, '1', 241, 1, "")                                                                 \
    X(decimals, price, '1', 242, 1, "")                                                                    \
    X(decimals, foreignTotal, '1', 243, 1, "")                                                             \
    X(decimals, homeTotal, '1', 244, 1, "")                                                                \
    X(decimals, wizardQuantity, '1', 250, 1, "")                                                           \
    X(decimals, wizardPrice, '1', 251, 1, "")                                                              \
    X(decimals, wizardAmount, '1', 252, 1, "")                                                             \
    /* export trade */                                                                                     \
    X(trade, quotationPrice, '1', 265, 1, "")     /* a quotation line's proposed price */                  \
    X(trade, openOnly, '1', 273, 1, "")           /* "0": statements of unpaid documents only */           \
    X(trade, dealerLevels, '1', 274, 1, "")       /* "1": dealer levels 0 to 5 only */                     \
    X(trade, secondQuantity, '1', 282, 1, "")     /* "6": the second quantity and price count */           \
    X(trade, zeroPriceBlank, '1', 300, 1, "")     /* also touch::menuItemPole */                           \
    X(trade, orderName, '1', 301, 1, "")          /* "0" S/C NO, else P/I NO */                            \
    X(trade, invoiceNumbering, '1', 305, 1, "")                                                            \
    X(trade, openListEnglish, '1', 307, 1, "")                                                             \
    X(trade, shipmarkPicture, '1', 308, 1, "")                                                             \
    X(trade, englishUnit, '1', 311, 1, "")                                                                 \
    X(trade, chineseDescription, '1', 312, 1, "") /* the invoice's description caption */                  \
    X(trade, secondPrice, '1', 314, 1, "")                                                                 \
    X(trade, byItemNo, '1', 328, 1, "")           /* "0": standard cost; "1": colours by item number */    \
    X(trade, descriptionFill, '1', 332, 1, "")                                                             \
    X(trade, baseCostUnconverted, '1', 334, 1, "")                                                         \
    X(trade, slipNoteD, '2', 41, 20, "")      /* the slip's ISO number */                                  \
    X(trade, slipNoteS, '2', 61, 20, "")      /* … and its revision */                                     \
    X(trade, longMonth, '2', 359, 1, "0")          /* "1": accounting months as yyyymm */                  \
    X(trade, reservedLines, '3', 35, 2, "")       /* blank lines after a bring-in; 0: 20 */                \
    /* the factors of the quantity calculator: caption and decimals */                                     \
    X(calc, quan1Caption, '3', 2, 4, "")                                                                   \
    X(calc, quan1Decimals, '3', 6, 1, "0")                                                                 \
    X(calc, quan2Caption, '3', 7, 4, "")                                                                   \
    X(calc, quan2Decimals, '3', 11, 1, "0")                                                                \
    X(calc, qty1Caption, '3', 12, 4, "")                                                                   \
    X(calc, qty1Decimals, '3', 16, 1, "0")                                                                 \
    X(calc, qty2Caption, '3', 17, 4, "")                                                                   \
    X(calc, qty2Decimals, '3', 21, 1, "0")                                                                 \
    X(calc, qty4Caption, '3', 22, 4, "")                                                                   \
    X(calc, qty4Decimals, '3', 26, 1, "0")                                                                 \
    /* the wizards: switches, caller id, mail */                                                           \
    X(wizards, callerId, '5', 1, 1, "0")                                                                   \
    X(wizards, dialFolder, '5', 2, 40, "")                                                                 \
    X(wizards, extension, '5', 43, 5, "")                                                                  \
    X(wizards, answerCalls, '5', 48, 1, "0")                                                               \
    X(wizards, messageStart, '5', 50, 1, "")                                                               \
    X(wizards, mail, '5', 51, 1, "0")                                                                      \
    X(wizards, mailWindow, '5', 52, 1, "0")                                                                \
    X(wizards, todo, '5', 53, 1, "0")                                                                      \
    X(wizards, purchase, '5', 101, 1, "0")                                                                 \
    X(wizards, sales, '5', 116, 1, "0")                                                                    \
    /* purchases */                                                                                        \
    X(purchase, receiptPrice, '5', 103, 1, "0")                                                            \
    X(purchase, returnPrice, '5', 104, 1, "0")                                                             \
    X(purchase, addGoods, '5', 106, 1, "0")                                                                \
    X(purchase, receiptFormat, '5', 107, 1, "0")                                                           \
    X(purchase, returnFormat, '5', 108, 1, "0")                                                            \
    X(purchase, restoreAverage, '5', 109, 1, "0")                                                          \
    /* sales, and what purchases share with them */                                                        \
    X(sales, currencies, '5', 102, 1, "0")                                                                 \
    X(sales, goodsByBarcode, '5', 105, 1, "0")                                                             \
    X(sales, slipPrice, '5', 117, 1, "0")                                                                  \
    X(sales, unitCost, '5', 118, 1, "0")                                                                   \
    X(sales, slipFormat, '5', 119, 1, "0")                                                                 \
    X(sales, returnPrice, '5', 120, 1, "0")                                                                \
    X(sales, costRule, '5', 121, 1, "0")           /* "0" standard cost, "1" moving average */             \
    X(sales, addCustomers, '5', 122, 1, "0")                                                               \
    X(sales, safetyStockWarning, '5', 123, 1, "0")                                                         \
    X(sales, costWarning, '5', 124, 1, "0")                                                                \
    X(sales, returnMonth, '5', 125, 1, "0")                                                                \
    X(sales, returnFormat, '5', 126, 1, "0")                                                               \
    X(sales, shipShort, '5', 127, 1, "0")                                                                  \
    X(sales, slipNumbering, '5', 128, 1, "0")                                                              \
    X(sales, slipStart, '5', 129, 1, "")                                                                   \
    X(sales, taxKind, '5', 134, 1, "0")                                                                    \
    X(sales, taxRate, '5', 135, 5, "")                                                                     \
    X(sales, ownTaxRate, '5', 140, 1, "")                                                                  \
    X(sales, typedTax, '5', 142, 1, "0")                                                                   \
    X(sales, homeCurrency, '5', 143, 3, "")                                                                \
    X(sales, lineNotes, '8', 41, 1, "0")                                                                   \
    /* the touch screens */                                                                                \
    X(touch, barcodeGoodsStart, '5', 207, 2, "00")                                                         \
    X(touch, barcodeGoodsLength, '5', 209, 2, "00")                                                        \
    X(touch, barcodePriceStart, '5', 211, 2, "00")                                                         \
    X(touch, barcodePriceLength, '5', 213, 2, "00")                                                        \
    X(touch, barcodeRemarkStart, '5', 215, 2, "00")                                                        \
    X(touch, barcodeRemarkLength, '5', 217, 2, "00")                                                       \
    X(touch, secondScreen, '3', 91, 1, "0")        /* "1" pole (thobj: or later), "2" second screen */     \
    X(touch, itemColours, '6', 55, 1, "0")                                                                 \
    X(touch, processForm, '7', 26, 1, "0")                                                                 \
    X(touch, serviceCharge, '7', 258, 5, "00000")      /* percent added to a table's amount */             \
    X(touch, staffClass, '7', 323, 1, "0")                                                                 \
    X(touch, amountOnTable, '7', 340, 1, "0")                                                              \
    X(touch, compactTables, '7', 350, 1, "0")                                                              \
    X(touch, firstWarning, '8', 358, 2, "00")                                                              \
    X(touch, secondWarning, '8', 360, 2, "00")                                                             \
    X(touch, staffCheck, '8', 369, 1, "0")                                                                 \
    X(touch, currency, '0', 92, 3, "")                                                                     \
    X(touch, ownCurrency, '0', 95, 1, "0")                                                                 \
    /* the goods and menu-item buttons */                                                                  \
    X(touch, noDiscountGoods, '3', 381, 1, "0")    /* "1": the menu goods row's notdis counts */           \
    X(touch, customerDiscount, '8', 317, 1, "0")   /* "1": the customer's discount rate */                 \
    X(touch, slipTaxRate, '4', 235, 1, "0")        /* "!": tax at the slip's rate, else 5 % */             \
    X(touch, memberPricing, '2', 353, 1, "0")      /* SQL path: "1" the customer's rate, "2" mebprice */   \
    X(touch, secondScreenLines, '8', 390, 1, "0")  /* "1": the second screen lists the lines */            \
    X(touch, goodsPoleChinese, '8', 396, 1, "0")   /* "0": the goods button's pole in Chinese */           \
    X(touch, goodsPoleType, '7', 367, 1, "0")      /* its layout type "0", "1" or "2" */                   \
    X(touch, goodsPoleWidth, '8', 397, 2, "00")    /* its width; "00": 30 */                               \
    X(touch, menuItemPoleChinese, '1', 387, 1, "") /* "0": its pole in Chinese (also thobjp's) */          \
    /* the promotions of a goods touch, "1" each */                                                        \
    X(touch, timeLimitedSale, '8', 362, 1, "0")                                                            \
    X(touch, timeLimitedPromotion, '8', 363, 1, "0")                                                       \
    X(touch, quantityPromotion, '8', 364, 1, "0")                                                          \
    X(touch, amountPromotion, '8', 365, 1, "0")                                                            \
    X(touch, combinationPromotion, '8', 366, 1, "0")                                                       \
    /* the touch item buttons: thobj */                                                                    \
    X(touch, combinedBarcode, '5', 206, 1, "0")    /* "1": a combined barcode */                           \
    X(touch, thobjPriceRule, '3', 133, 1, "0")     /* its price rule "0" to "4" */                         \
    X(touch, thobjAccumulate, '9', 393, 1, "0")                                                            \
    X(touch, thobjSafetyStock, '9', 397, 1, "0")   /* "1": the safety-stock warning */                     \
    X(touch, thobjQuantityBreak, '9', 392, 1, "0")                                                         \
    X(touch, thobjAssembled, '7', 84, 1, "0")      /* "1": component lines of assembled goods */           \
    X(touch, thobjTimePromotion, '9', 299, 1, "0")                                                         \
    X(touch, thobjQuantityPromotion, '9', 300, 1, "0")                                                     \
    X(touch, thobjByLine, '5', 394, 1, "0")        /* "!": invoice amounts line by line */                 \
    X(touch, thobjEditor, '7', 255, 1, "0")        /* "1": the line editor afterwards */                   \
    X(touch, thobjSecondScreen, '6', 208, 1, "0")                                                          \
    X(touch, thobjScreenLines, '6', 308, 1, "0")   /* "1": a second-screen line row per touch */           \
    X(touch, thobjPoleType, '6', 380, 1, "0")                                                              \
    X(touch, thobjPoleChinese, '6', 381, 1, "0")                                                           \
    X(touch, thobjPoleWidth, '6', 382, 2, "00")    /* "00": 30 */                                          \
    /* thobjs */                                                                                           \
    X(touch, thobjsPriceRule, '4', 79, 1, "0")                                                             \
    X(touch, thobjsPole, '4', 80, 1, "0")                                                                  \
    X(touch, thobjsEditor, '4', 81, 1, "0")                                                                \
    X(touch, thobjsByLine, '3', 386, 1, "0")       /* "!": invoice amounts line by line */                 \
    X(touch, thobjsPoleType, '6', 376, 1, "0")                                                             \
    X(touch, thobjsPoleChinese, '6', 377, 1, "0")  /* also thobjpr's editor switch */                      \
    X(touch, thobjsPoleWidth, '6', 378, 2, "00")   /* "00": 30 */                                          \
    /* thobjp */                                                                                           \
    X(touch, thobjpPriceRule, '6', 32, 1, "0")                                                             \
    X(touch, thobjpEditor, '6', 33, 1, "0")                                                                \
    X(touch, thobjpAccumulate, '6', 34, 1, "0")                                                            \
    X(touch, thobjpStandardCost, '6', 40, 1, "0")                                                          \
    X(touch, thobjpByLine, '6', 41, 1, "0")                                                                \
    /* thobjpr */                                                                                          \
    X(touch, thobjprPole, '6', 64, 1, "0")                                                                 \
    X(touch, thobjprPoleChinese, '6', 67, 1, "0")                                                          \
    X(touch, thobjprAccumulate, '6', 333, 1, "0")                                                          \
    X(touch, thobjprByLine, '6', 351, 1, "0")                                                              \
    X(touch, thobjprPriceRule, '6', 352, 1, "0")

#define ZQ_SETTING(group, id, set, pos, width, initial)                         \
    namespace group {                                                         \
    inline constexpr Setting id{u##set, pos, width, #group "." #id, initial}; \
    }
ZQ_SETTINGS(ZQ_SETTING)
#undef ZQ_SETTING

// Places that two readers read for two things, by the name each one means.
namespace touch {
inline constexpr const Setting& menuItemPole = trade::zeroPriceBlank;  // "1": on (also thobjp)
inline constexpr const Setting& thobjprEditor = thobjsPoleChinese;     // "1": the line editor afterwards
}  // namespace touch

// Every setting above, in that order.
const std::vector<Setting>& all();

}  // namespace zq::setting
