#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QWebEngineView;

namespace platform
{

// The embedded browser as the learning window uses it: navigate, stop, poll busy and ready
// state, hear when a download ends, scroll the document.
class WebView : public QObject
{
    Q_OBJECT
public:
    enum ReadyState { Uninitialized = 0, Loading = 1, Loaded = 2, Interactive = 3, Complete = 4 };

    WebView() = default;
    ~WebView() override;

    // An http(s) or file URL, or a local file path (a relative one is taken from the current
    // directory). The text is used as given: nothing in it is encoded beyond what a URL needs.
    virtual void navigate(const QString &urlOrFile) = 0;
    virtual void stop() = 0;
    virtual bool busy() const = 0;
    virtual ReadyState readyState() const = 0;
    virtual bool hasDocument() const = 0;
    virtual void scrollTo(int x, int y) = 0;
    // The widget to lay out in a page; it belongs to this object and goes with it.
    virtual QWidget *widget() = 0;

signals:
    // A navigation ended: loaded, failed or stopped.
    void downloadComplete();
};

// The real browser on Qt WebEngine. Its widget is an empty container until the first navigate(),
// so a window that holds one starts no browser process until a page is wanted.
class WebEngineView : public WebView
{
    Q_OBJECT
public:
    explicit WebEngineView(QWidget *parent = nullptr);
    ~WebEngineView() override;

    void navigate(const QString &urlOrFile) override;
    void stop() override;
    bool busy() const override { return m_busy; }
    ReadyState readyState() const override { return m_readyState; }
    bool hasDocument() const override { return m_hasDocument; }
    void scrollTo(int x, int y) override;
    QWidget *widget() override;

private:
    QWebEngineView *engineView();
    void documentReady();

    QPointer<QWidget> m_container;
    QPointer<QWebEngineView> m_view;
    bool m_busy = false;
    ReadyState m_readyState = Uninitialized;
    bool m_hasDocument = false;
};

// Makes the program's web view; tests put a factory of doubles in place of the real one.
using WebViewFactory = std::function<std::unique_ptr<WebView>(QWidget *parent)>;
std::unique_ptr<WebView> createWebView(QWidget *parent);
// An empty function restores the real web view.
void setWebViewFactory(WebViewFactory factory);

// Call in main() before the QApplication is created: Qt WebEngine shares OpenGL contexts with
// the widgets, and its start-up report stays off the learner's terminal.
void prepareWebEngine();
// Qt WebEngine's start-up report (its graphics set-up, at info level) is not printed; its
// warnings are, and QT_LOGGING_RULES can bring the report back.
void quietWebEngineLogging();

} // namespace platform
