// The user button: the script named after the button runs when it is
// pressed; a missing or failing script gives the warning.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "touch/udfbtn.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// The script is looked up as prg/<object name>_click.js below the program folder, and it reaches
// the form's boxes through ooKey. A script that throws gives the same message as one that does not
// exist.
TEST(UdfButton, RunsTheScriptNamedAfterItself) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("prg"));
    // The program folder is global. It is kept here and put back at the end, because the temporary
    // folder is deleted when the test returns.
    const QString before = rt::programFolder();
    rt::setProgramFolder(dir.path());
    const auto script = [&](const char* name, const char* text) {
        QFile f(dir.filePath(QString("prg/%1.js").arg(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    script("udfpay_click", "ooKey.stextbox1.text = 'paid'; msgbox('S done');");
    script("udfbad_click", "throw new Error('broken');");
    QWidget form;
    form.setObjectName("form1");
    auto* box = new QLineEdit(&form);
    box->setObjectName("stextbox1");
    struct Case {
        const char* button;
        QStringList messages;
        const char* box;
    };
    const Case cases[] = {
        {"udfpay", {"done"}, "paid"},
        {"udfbad", {"程式檔udfbad_click未建立,請先建立!"}, ""},
        {"udfnone", {"程式檔udfnone_click未建立,請先建立!"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        box->clear();
        auto* b = new touch::UdfButton(&form);
        b->setObjectName(c.button);
        EXPECT_EQ(b->text(), "Command1");
        b->show();
        form.show();
        // The answerer has to be in place before the click, since the message comes up while the
        // click is still being handled.
        MsgboxAnswerer answers;
        test::clickButton(b);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(box->text(), c.box);
    }
    rt::setProgramFolder(before);
}

}  // namespace
}  // namespace zq::test
