#include "MessageBox.h"
#include "WebView.h"
#include "uMain.h"
#include "uSelectWords.h"
#include "uWordDM.h"

#include <QApplication>

namespace {
// Failures nobody expected end the operation and are shown, as a desktop program should.
class LexomantisApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            QApplication::restoreOverrideCursor();
            platform::messageBox(activeWindow(), QString::fromUtf8(e.what()), applicationName(),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    platform::prepareWebEngine();
    LexomantisApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lexomantis"));

    // Created in this order and destroyed in the reverse: data module, window, dialog.
    auto dataModule = std::make_unique<TWord_DM>();
    auto window = std::make_unique<TMain_Frm>();
    auto dialog = std::make_unique<TSelectWords_Frm>(nullptr, window->WordSetCondition);
    SelectWords_Frm = dialog.get();
    window->ConnectSelectionDialog();
    window->ApplyUserListNames();
    window->show();
    const int result = app.exec();
    SelectWords_Frm = nullptr;
    dialog.reset();
    window.reset();
    dataModule.reset();
    return result;
}
