#include "platform/ui/Application.h"
#include "platform/ui/PrintTarget.h"
#include "platform/ui/QtConvert.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace {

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

int TDialogPresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                 const std::string& detail)
{
    QMessageBox box(IconOf(flags), ToQString(caption), ToQString(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (!detail.empty())
        box.setDetailedText(ToQString(detail));
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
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
    box.exec();
}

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
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (!userName.empty())
        secret->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userName = FromQString(user->text());
    password = FromQString(secret->text());
    return true;
}

bool TDialogPresenter::SaveFileName(const std::string& title, const std::string& filter, std::string& path)
{
    const QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), ToQString(title), ToQString(path), ToQString(filter));
    if (chosen.isEmpty())
        return false;
    path = FromQString(chosen);
    return true;
}

std::unique_ptr<TPrintTarget> TDialogPresenter::ChoosePrintTarget(const std::string& title)
{
    return TPrintTarget::FromDialog(title);
}

int TRecordingPresenter::MessageBox(const std::string& text, const std::string& caption, int flags,
                                    const std::string& detail)
{
    History.push_back({text, caption, flags, detail});
    if (!Answers.empty()) {
        int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    return (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

void TRecordingPresenter::ShowException(const std::string& message)
{
    History.push_back({message, std::string(), -1, std::string()});
}

bool TRecordingPresenter::Login(std::string& userName, std::string& password)
{
    if (Logins.empty())
        return false;
    userName = Logins.front().UserName;
    password = Logins.front().Password;
    Logins.pop_front();
    return true;
}

bool TRecordingPresenter::SaveFileName(const std::string& title, const std::string&, std::string& path)
{
    FileQuestions.push_back(title);
    if (Files.empty())
        return false;
    path = Files.front();
    Files.pop_front();
    return true;
}

std::unique_ptr<TPrintTarget> TRecordingPresenter::ChoosePrintTarget(const std::string& title)
{
    std::string path;
    if (!SaveFileName(title, "PDF (*.pdf)", path)) // a descendant's answers too
        return nullptr;
    return TPrintTarget::PdfFile(path);
}
