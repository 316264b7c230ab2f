/*
 * Supplies the search side of the document register: a query window and the two lists it can lead
 * to. The query window answers with a document number, either the one typed or the one picked from
 * the documents whose topic matches. The lists are built from descriptions by the framework's
 * creators, and the windows find each other by their registered names.
 */
#include "shipping/doclists.h"

#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "masterdata/lookgood.h"
#include "platform/codepage/codepage.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "runtime/windows.h"

namespace zq::shipping {

namespace {

// Width of the number field and of each answer search gives, so a caller gets ten columns whether
// or not a document was chosen.
constexpr int kNumberWidth = 10;
const QString kTopic = QStringLiteral("topic");

// docnotefmt: a number, or else a topic pattern whose documents go to
// lookdocnote.
class Docnotefmt : public fw::QueryWindow {
public:
    explicit Docnotefmt(const rt::WindowArgs& args)
        : fw::QueryWindow(QStringLiteral("docnotefmt"), QStringLiteral("文件資料查詢視窗"),
                          {{QStringLiteral("helpno"), QStringLiteral("編    號"), kNumberWidth},
                           QStringLiteral("seekdoc"),
                           QStringLiteral("docnote"),
                           QStringLiteral("docnoten"),
                           QStringLiteral("helpno")},
                          {{kTopic, QStringLiteral("說明主題"), 40}}, true, args) {
    }

protected:
    // A typed number wins over a topic and is answered as it stands, without a look at docnote.
    // Only an empty number lets the topic be searched, and with both empty the answer is ten
    // blanks.
    void search() override {
        const QString blanks(kNumberWidth, u' ');
        if (!code().trimmed().isEmpty()) {
            // Cut and padding are measured in Big5 widths, where a Chinese character takes two:
            // "A12" is followed by seven blanks.
            answerPicked(codepage::big5Pad(codepage::big5Left(code(), kNumberWidth), kNumberWidth));
            return;
        }
        // Trimmed first, so that blanks around the word do not become part of the pattern: " fax "
        // searches for "%fax%".
        const QString topic = text(kTopic).trimmed();
        if (topic.isEmpty()) {
            answerPicked(blanks);
            return;
        }
        // The typed "%" and "_" are wildcards.
        const fw::WindowAnswer chosen =
            pickFrom(QStringLiteral("lookdocnote"),
                     md::likeRows(database(), QStringLiteral("docnote"), kTopic, u'%' + topic + u'%',
                                  rt::tempfile(QStringLiteral("C")).toLower()));
        // Leaving the list without a pick gives the same ten blanks as an empty query.
        answerPicked(chosen.picked() ? chosen.value : blanks);
    }
};

}  // namespace

void registerDocLists() {
    rt::registerWindow(QStringLiteral("docnotefmt"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Docnotefmt(a)); });
    rt::registerWindow(QStringLiteral("lookdocnote"),
                       fw::selectListCreator({.caption = QStringLiteral("文件資料瀏覽視窗"),
                                              .columns = {{QStringLiteral("helpno"), QStringLiteral("編  號")},
                                                          {kTopic, QStringLiteral("說明主題")}},
                                              .blankOnCancel = true}));
    rt::registerWindow(QStringLiteral("seekdoc"),
                       fw::pickListCreator({QStringLiteral("文件資料查詢視窗"),
                                            QStringLiteral("docnote_sv"),
                                            {{QStringLiteral("helpno"), QStringLiteral("編  號")},
                                             {kTopic, QStringLiteral("說  明  主  題")}}}));
}

}  // namespace zq::shipping
