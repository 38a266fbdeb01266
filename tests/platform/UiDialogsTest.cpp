// The dialog presenter's real dialogs in Chinese: message boxes with their own
// button texts, and Qt's own save and print dialogs translated, proposing a
// file in the documents folder, then where the user last saved. With
// BUDGET_DIALOG_SHOTS set to a folder, each dialog is also saved there as PNG.
#include "platform/ui/Application.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/Translation.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// Runs look on the first modal dialog once it is up; look closes it.
void WhenShown(std::function<void(QWidget&)> look)
{
    // The zero timer fires once an event loop runs, and that is the loop the modal dialog starts.
    // So this has to be called before the call that opens the dialog, and look then runs inside
    // that call; locals it captures by reference are still alive.
    QTimer::singleShot(0, [look] {
        std::function<void()> poll;
        auto tries = std::make_shared<int>(0);
        auto step = std::make_shared<std::function<void()>>();
        *step = [look, tries, step] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog && dialog->isVisible()) {
                look(*dialog);
                return;
            }
            // Up to 200 looks, 10 ms apart, give the dialog about two seconds to appear; after
            // that look is not called at all.
            if (++*tries < 200)
                QTimer::singleShot(10, *step);
        };
        (*step)();
    });
}

void Shoot(QWidget& dialog, const char* name)
{
    const QByteArray folder = qgetenv("BUDGET_DIALOG_SHOTS");
    if (!folder.isEmpty())
        dialog.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromUtf8(name)), "PNG");
}

// The texts come in child order, not in screen order, so callers search the list or sort it.
// Buttons hidden inside the dialog and buttons with no text are left out.
QStringList ButtonTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&dialog) && !button->text().isEmpty())
            texts << button->text();
    return texts;
}

class DialogsTest : public testing::Test {
protected:
    // Loaded once, before the first dialog of the suite is built, since the tests compare button
    // texts in Chinese.
    static void SetUpTestSuite() { ASSERT_TRUE(LoadToolkitTranslation("zh_CN")); }

    void SetUp() override
    {
        // HOME points into a temporary folder during each test, so the documents folder the
        // dialogs propose is one the test made itself. The former value is kept for TearDown.
        FHome = qgetenv("HOME");
        qputenv("HOME", FDir.path().toUtf8());
        ASSERT_TRUE(QDir(FDir.path()).mkpath(QStringLiteral("Documents")));
    }
    void TearDown() override { qputenv("HOME", FHome); }

    QString InHome(const char* name) const { return FDir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir FDir;
    QByteArray FHome;
    TDialogPresenter FDialogs;
};

TEST_F(DialogsTest, MessageBoxesHaveChineseButtonsAndDetails)
{
    QStringList shown, detailsOpen;
    WhenShown([&](QWidget& dialog) {
        auto& box = static_cast<QMessageBox&>(dialog);
        shown = ButtonTexts(box);
        Shoot(box, "message-box.png");
        // The details button is found by its translated text, so an untranslated one is not
        // clicked and the later check for the changed label fails.
        for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("显示详细信息"))
                button->click();
        // Read a second time because the click opens the details and changes the button's label
        // from show to hide.
        detailsOpen = ButtonTexts(box);
        // Ends the modal call; the presenter has to turn this button into IDNO.
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(FDialogs.MessageBox("已确认2条，1条未保存。", "操作确认", MB_YESNO | MB_ICONQUESTION,
                                  "预算编码 51：已被其他用户修改"),
              IDNO);
    EXPECT_TRUE(shown.contains(QStringLiteral("是")) && shown.contains(QStringLiteral("否")) &&
                shown.contains(QStringLiteral("显示详细信息")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(detailsOpen.contains(QStringLiteral("隐藏详细信息"))) << detailsOpen.join(QLatin1Char('|')).toStdString();

    // Here the whole set of buttons must match, so an extra one, such as a details button when no
    // details are passed, fails too. Both lists are sorted because the button order is not what is
    // tested.
    for (const auto& [flags, expected] : {std::pair{MB_OK, QStringList{QStringLiteral("确定")}},
                                          std::pair{MB_OKCANCEL, QStringList{QStringLiteral("确定"), QStringLiteral("取消")}}}) {
        QStringList texts;
        WhenShown([&](QWidget& dialog) {
            texts = ButtonTexts(dialog);
            // Closes the box without choosing a button; the result of the call is not looked at
            // here.
            static_cast<QDialog&>(dialog).reject();
        });
        FDialogs.MessageBox("text", "caption", flags);
        texts.sort();
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(texts, sorted);
    }
}

// A detail line widens the box up to a limit, so that it reads whole; a longer one wraps.
TEST_F(DialogsTest, DetailLinesWidenTheMessageBoxUpToALimit)
{
    const QString line = QStringLiteral("一般公共预算/财政事务/在职人员工资/年初预算安排/基本支出：已被他人修改");
    // One copy of the line has to fit whole; twenty copies are far wider than the limit and have
    // to be held back by it.
    for (const int times : {1, 20}) {
        SCOPED_TRACE(times);
        int lineWidth = 0, detailsWidth = 0;
        WhenShown([&](QWidget& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            for (QAbstractButton* button : box.findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("显示详细信息"))
                    button->click();
            // Opening the details changes the layout; pending events are handled first so that the
            // widths below are the settled ones.
            QApplication::processEvents();
            const QTextEdit* details = box.findChild<QTextEdit*>();
            // Measured in the font the details really use, so the comparison holds whatever fonts
            // the machine has.
            lineWidth = details->fontMetrics().horizontalAdvance(line.repeated(times));
            // The viewport leaves out the frame and any scroll bar, so this is the room the text
            // itself gets.
            detailsWidth = details->viewport()->width();
            box.button(QMessageBox::Ok)->click();
        });
        FDialogs.MessageBox("已保存1条，未保存1条。", "操作确认", MB_OK, line.repeated(times).toStdString());
        if (times == 1)
            EXPECT_GE(detailsWidth, lineWidth);
        else
            EXPECT_LE(detailsWidth, 640);
    }
}

// Qt's own save dialog, translated, starts in the documents folder with the
// proposed name; the next one starts where the user saved.
TEST_F(DialogsTest, SaveDialogStartsInDocumentsThenWhereTheUserSaved)
{
    QString folder, name;
    QStringList texts;
    const QString elsewhere = InHome("exports");
    // The folder has to exist before the dialog is told to select a file in it.
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    WhenShown([&](QWidget& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        folder = files.directory().absolutePath();
        // This object name belongs to the name field of Qt's own file dialog; a native dialog
        // would have no such child.
        name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        texts = ButtonTexts(files);
        Shoot(files, "save-dialog.png");
        // An absolute path also moves the dialog to that folder, as if the user had browsed there
        // before saving.
        files.selectFile(elsewhere + QStringLiteral("/list.xlsx"));
        // QFileDialog makes accept protected, so it is called through QDialog; being virtual, it
        // still runs the file dialog's own version.
        static_cast<QDialog&>(files).accept();
    });
    // The path goes in as the proposed name and comes back as the full path of the chosen file.
    std::string path = "预算指标确认_320001_汇总_20261218.xlsx";
    ASSERT_TRUE(FDialogs.SaveFileName("导出", "Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)", path));
    EXPECT_EQ(folder, InHome("Documents"));
    EXPECT_EQ(name, QStringLiteral("预算指标确认_320001_汇总_20261218.xlsx"));
    // The label may or may not carry its shortcut mark, so both forms are accepted.
    EXPECT_TRUE(texts.contains(QStringLiteral("保存(&S)")) || texts.contains(QStringLiteral("保存")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(path, (elsewhere + QStringLiteral("/list.xlsx")).toStdString());

    WhenShown([&](QWidget& dialog) {
        // Overwrites the folder seen by the first dialog, so the last check speaks of the second
        // one.
        folder = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        static_cast<QDialog&>(dialog).reject();
    });
    path = "预算指标确认_全部_明细_20261218.xlsx";
    // A cancelled dialog returns false; the folder it opened in was set by the successful save
    // before it.
    EXPECT_FALSE(FDialogs.SaveFileName("导出", "Excel 工作簿 (*.xlsx)", path));
    EXPECT_EQ(folder, elsewhere);
}

TEST_F(DialogsTest, SaveDialogStartsAtHomeWithoutDocuments)
{
    // SetUp made this folder; without it the dialog has to fall back to the home folder itself.
    ASSERT_TRUE(QDir(InHome("Documents")).removeRecursively());
    QString folder;
    WhenShown([&](QWidget& dialog) {
        folder = static_cast<QFileDialog&>(dialog).directory().absolutePath();
        static_cast<QDialog&>(dialog).reject();
    });
    std::string path = "list.xlsx";
    EXPECT_FALSE(FDialogs.SaveFileName("导出", "Excel 工作簿 (*.xlsx)", path));
    EXPECT_EQ(folder, FDir.path());
}

TEST_F(DialogsTest, PrintDialogProposesTheFileInDocuments)
{
    QString file;
    QStringList texts;
    WhenShown([&](QWidget& dialog) {
        // If the field is not found, file stays empty and the comparison below fails instead of
        // the test crashing.
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            file = edit->text();
        texts = ButtonTexts(dialog);
        Shoot(dialog, "print-dialog.png");
        static_cast<QDialog&>(dialog).reject();
    });
    // A rejected dialog gives no print target, so nothing is printed.
    EXPECT_EQ(FDialogs.ChoosePrintTarget("打印", "预算指标确认_320001_汇总_20261218.pdf"), nullptr);
    EXPECT_EQ(file, InHome("Documents/预算指标确认_320001_汇总_20261218.pdf"));
    EXPECT_TRUE(texts.contains(QStringLiteral("取消")) || texts.contains(QStringLiteral("取消(&C)")))
        << texts.join(QLatin1Char('|')).toStdString();
}

TEST(ToolkitTranslationTest, AMissingOneIsLoggedOnce)
{
    // The capture has to exist before the first call, because that is the call that logs; the
    // second fails just the same but adds no message.
    const TLogCapture log;
    EXPECT_FALSE(LoadToolkitTranslation("xx_XX"));
    EXPECT_FALSE(LoadToolkitTranslation("xx_XX"));
    const std::vector<std::string> messages = log.Messages();
    // Stops the test here if the count is wrong, so that the first message is not read from an
    // empty list.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("stay in English"), std::string::npos);
}

} // namespace
