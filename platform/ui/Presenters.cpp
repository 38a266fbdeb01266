/*
 * Answers the program's questions in two ways: TDialogPresenter shows modal Qt dialogs, while
 * TRecordingPresenter shows nothing, logs most questions and replies from queues filled
 * beforehand. DefaultAnswer mirrors the default buttons of the real message box, so an unscripted
 * question gets the reply that Enter would give. The real save and print dialogs share
 * FLastFolder: StartPath reads it to propose a place, and an accepted file updates it.
 */
#include "platform/ui/Application.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>

#include <filesystem>

namespace {

const struct {
    QMessageBox::StandardButton Button;
    const char* Text;
} ButtonTexts[] = {
    {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
const char* const SShowDetails = "显示详细信息";
const char* const SHideDetails = "隐藏详细信息";
// The widest the details make a message box before their lines wrap, in pixels.
constexpr int MaxDetailsWidth = 640;

// Must run after the standard buttons are set: box.button gives null for a button the box lacks,
// and those entries are skipped.
void SetButtonTexts(QMessageBox& box)
{
    for (const auto& b : ButtonTexts)
        if (QAbstractButton* button = box.button(b.Button))
            button->setText(QString::fromUtf8(b.Text));
}

// Needs a button box made with both Ok and Cancel, since neither lookup is checked for null.
void SetButtonTexts(QDialogButtonBox& buttons)
{
    buttons.button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons.button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
}

// A message box whose details button has our labels: the box labels it itself
// when shown and on every click, so ours are set after that.
class TDetailsBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The details button has no public accessor, so it is found as the push button that is none of
    // the four standard ones. FDetails keeps a second show from connecting it again. Our click
    // handler is connected after the box's own, and Qt runs slots in connection order, so our
    // label is the one that stays.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QList<QAbstractButton*> standard = {button(Ok), button(Cancel), button(Yes), button(No)};
        for (QPushButton* pushButton : findChildren<QPushButton*>()) {
            if (standard.contains(pushButton) || FDetails == pushButton)
                continue;
            FDetails = pushButton;
            connect(pushButton, &QPushButton::clicked, this, [this] { LabelDetails(); });
        }
        LabelDetails();
        FitDetails();
    }

private:
    // Lines of the details widen the box, up to MaxDetailsWidth, before they wrap.
    void FitDetails()
    {
        // Null when the message has no detailed text.
        QTextEdit* details = findChild<QTextEdit*>();
        if (!details)
            return;
        int widest = 0;
        for (const QString& line : details->toPlainText().split(QLatin1Char('\n')))
            widest = std::max(widest, details->fontMetrics().horizontalAdvance(line));
        // Frame and document margin count on both sides, and the scroll bar gets its room so that
        // it doesn't force a wrap. With margins of 30, a widest line of 500 pixels gives a minimum
        // of 530, and one of 700 is held at 640.
        const int margins = 2 * details->frameWidth() + 2 * static_cast<int>(details->document()->documentMargin()) +
                            details->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        details->setMinimumWidth(std::min(widest + margins, MaxDetailsWidth));
    }

    void LabelDetails()
    {
        if (!FDetails)
            return;
        const QTextEdit* details = findChild<QTextEdit*>();
        // Asks whether the details are hidden within the box, whatever the state of the box
        // itself.
        const bool shown = details && details->isVisibleTo(this);
        FDetails->setText(QString::fromUtf8(shown ? SHideDetails : SShowDetails));
    }

    // Belongs to the box; stays null when there are no details, and LabelDetails then does
    // nothing.
    QPushButton* FDetails = nullptr;
};

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

} // namespace

// MB_YESNO with MB_DEFBUTTON2 gives IDNO, without it IDYES. A type other than the two listed gives
// IDOK, whichever default button the flags ask for.
int DefaultAnswer(int flags)
{
    const bool second = (flags & MB_DEFMASK) == MB_DEFBUTTON2;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return second ? IDCANCEL : IDOK;
    case MB_YESNO: return second ? IDNO : IDYES;
    default: return IDOK;
    }
}

// The flags are read in three independent parts: icon, button type and default button. Keep the
// type and default cases in step with DefaultAnswer.
int TDialogPresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                 const std::string& detail)
{
    TDetailsBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (!detail.empty())
        box.setDetailedText(ToQString(detail));
    const bool second = (flags & MB_DEFMASK) == MB_DEFBUTTON2;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        box.setDefaultButton(second ? QMessageBox::Cancel : QMessageBox::Ok);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // No escape button is set here: Qt takes the only button with the No role, so Esc answers
        // IDNO even when Yes is the default.
        box.setDefaultButton(second ? QMessageBox::No : QMessageBox::Yes);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    SetButtonTexts(box);
    // For standard buttons exec returns the button's own value, which is mapped back to the ID
    // constants.
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}

void TDialogPresenter::ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), ToQString(message),
                    QMessageBox::Ok, QApplication::activeWindow());
    SetButtonTexts(box);
    box.exec();
}

// Both strings are written only after OK; a cancelled dialog leaves them as they were. The
// password field starts empty whatever the caller passes in.
bool TDialogPresenter::Login(std::string& userName, std::string& password)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("数据库登录"));
    auto* layout = new QFormLayout(&dialog);
    auto* user = new QLineEdit(ToQString(userName), &dialog);
    auto* secret = new QLineEdit(&dialog);
    secret->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("用户名:"), user);
    layout->addRow(QStringLiteral("密码:"), secret);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    SetButtonTexts(*buttons);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // With the name already filled in, the user can type the password at once.
    if (!userName.empty())
        secret->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userName = FromQString(user->text());
    password = FromQString(secret->text());
    return true;
}

// A name that already has a folder is returned as is. A bare one gets the last used folder, then
// the documents folder, then the home folder, taking the next when one is empty or no longer a
// folder. With FLastFolder "/data/out", "report.pdf" becomes "/data/out/report.pdf".
std::string TDialogPresenter::StartPath(const std::string& fileName) const
{
    if (std::filesystem::path(fileName).has_parent_path())
        return fileName;
    QString folder = ToQString(FLastFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return FromQString(QDir(folder).filePath(ToQString(fileName)));
}

// On entry path is the proposed name, on success the chosen file; on cancel both path and
// FLastFolder keep their values.
bool TDialogPresenter::SaveFileName(const std::string& title, const std::string& filter, std::string& path)
{
    // Qt's own dialog: a native one would follow the system's language, not the translation.
    QFileDialog dialog(QApplication::activeWindow(), ToQString(title), ToQString(StartPath(path)), ToQString(filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user enter a file that doesn't exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().constFirst();
    path = FromQString(chosen);
    FLastFolder = FromQString(QFileInfo(chosen).absolutePath());
    return true;
}

std::unique_ptr<TPrintTarget> TDialogPresenter::ChoosePrintTarget(const std::string& title, const std::string& fileName)
{
    // An empty name is passed on as empty, not turned into a bare folder by StartPath.
    std::unique_ptr<TPrintTarget> target =
        TPrintTarget::FromDialog(title, fileName.empty() ? std::string() : StartPath(fileName));
    // Null means cancelled and an empty path means a printer; neither changes the remembered
    // folder.
    if (target && !target->PdfPath().empty())
        FLastFolder = std::filesystem::path(target->PdfPath()).parent_path().string();
    return target;
}

int TRecordingPresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                    const std::string& detail)
{
    // Recorded before an answer is picked, so History also holds the questions that fall back to
    // the default.
    History.push_back({text, caption, flags, detail});
    if (!Answers.empty()) {
        int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return DefaultAnswer(flags);
}

void TRecordingPresenter::ShowException(const std::string& message)
{
    // Exceptions share History with the message boxes, in order of occurrence, with flags -1 and
    // an empty caption.
    History.push_back({message, std::string(), -1, std::string()});
}

bool TRecordingPresenter::Login(std::string& userName, std::string& password)
{
    // An empty queue acts like a cancelled dialog and leaves both arguments alone.
    if (Logins.empty())
        return false;
    userName = Logins.front().UserName;
    password = Logins.front().Password;
    Logins.pop_front();
    return true;
}

// Title and proposed name are logged even when no file is queued, which counts as cancel. The
// filter is ignored.
bool TRecordingPresenter::SaveFileName(const std::string& title, const std::string&, std::string& path)
{
    FileQuestions.push_back(title);
    ProposedNames.push_back(path);
    if (Files.empty())
        return false;
    path = Files.front();
    Files.pop_front();
    return true;
}

std::unique_ptr<TPrintTarget> TRecordingPresenter::ChoosePrintTarget(const std::string& title, const std::string& fileName)
{
    // A copy, because SaveFileName replaces the proposal with the queued file. Print questions
    // thus use up the same Files queue as save questions.
    std::string path = fileName;
    if (!SaveFileName(title, "PDF (*.pdf)", path)) // a descendant's answers too
        return nullptr;
    return TPrintTarget::PdfFile(path);
}
