/*
 * Implements WebView on Qt WebEngine: a container widget, and inside it a QWebEngineView that is
 * made only when first needed. engineView() creates the view and its EnginePage and connects the
 * load signals to the busy, readyState and hasDocument fields. navigate() sets busy and Loading
 * before it loads. The injected DOMContentLoaded script reports Interactive through EnginePage's
 * console hook, and loadFinished sets Complete and emits downloadComplete. createWebView builds
 * this class unless a factory has been installed.
 */
#include "WebView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

namespace platform
{

WebView::~WebView() = default;

namespace
{

// The engine reports no "document parsed" moment of its own; a script run at DOMContentLoaded
// logs this marker, which our page catches.
const QString documentReadyMarker = QStringLiteral("lexomantis:document-ready");

class EnginePage : public QWebEnginePage
{
public:
    // The script is inserted into this page's own collection and marked not to run in sub-frames,
    // so only the main document of each navigation reports ready; ApplicationWorld keeps it apart
    // from the page's scripts.
    EnginePage(std::function<void()> onDocumentReady, QObject *parent)
        : QWebEnginePage(parent), m_onDocumentReady(std::move(onDocumentReady))
    {
        QWebEngineScript script;
        script.setName(QStringLiteral("documentReady"));
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(QStringLiteral("console.debug('%1');").arg(documentReadyMarker));
        scripts().insert(script);
    }

protected:
    // Also keeps the visited pages' own console output off the terminal.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override
    {
        // Only an exact match with the marker counts; every other message is dropped, whatever its
        // level.
        if (message == documentReadyMarker)
            m_onDocumentReady();
    }

private:
    std::function<void()> m_onDocumentReady;
};

// Text with an http, https, file or about scheme, in any letter case, is used as the URL. Anything
// else, such as "page.html", is resolved against the current directory and turned into a file URL.
QUrl urlFor(const QString &urlOrFile)
{
    const QUrl url(urlOrFile, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("file") || scheme == QLatin1String("about"))
        return url;
    return QUrl::fromLocalFile(QFileInfo(urlOrFile).absoluteFilePath());
}

WebViewFactory &webViewFactory()
{
    static WebViewFactory factory;
    return factory;
}

} // namespace

WebEngineView::WebEngineView(QWidget *parent) : m_container(new QWidget(parent))
{
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);
}

// m_container is a QPointer: if its parent widget has already deleted it, data() is null and the
// delete does nothing.
WebEngineView::~WebEngineView()
{
    delete m_container.data();
}

QWidget *WebEngineView::widget()
{
    return m_container;
}

QWebEngineView *WebEngineView::engineView()
{
    // Once the container is gone this returns null and creates nothing.
    if (m_view || !m_container)
        return m_view;
    m_view = new QWebEngineView(m_container);
    // The page is parented to the view, and the view to the container, so one delete of the
    // container removes all three.
    m_view->setPage(new EnginePage([this] { documentReady(); }, m_view));
    m_container->layout()->addWidget(m_view);

    connect(m_view, &QWebEngineView::loadStarted, this, [this] {
        m_busy = true;
        m_readyState = Loading;
    });
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool) {
        // Failed and stopped loads end here too, as a download that ended.
        m_busy = false;
        m_readyState = Complete;
        m_hasDocument = true;
        emit downloadComplete();
    });
    return m_view;
}

// Raises the state only while a load runs and the state is still below Interactive, so a late
// marker never lowers Complete.
void WebEngineView::documentReady()
{
    m_hasDocument = true;
    if (m_busy && m_readyState < Interactive)
        m_readyState = Interactive;
}

void WebEngineView::navigate(const QString &urlOrFile)
{
    QWebEngineView *view = engineView();
    if (!view)
        return;
    // Busy from the call on, so that a second look-up before the engine answers sees the load.
    m_busy = true;
    m_readyState = Loading;
    view->load(urlFor(urlOrFile));
}

void WebEngineView::stop()
{
    if (!m_view)
        return;
    m_view->stop();
    if (m_busy) {
        // The engine reports a stopped load only when no new navigation follows at once.
        m_busy = false;
        m_readyState = Complete;
    }
}

void WebEngineView::scrollTo(int x, int y)
{
    if (!m_view)
        return;
    // x and y are integers formatted into the script, so the text needs no quoting.
    m_view->page()->runJavaScript(QStringLiteral("window.scrollTo(%1, %2);").arg(x).arg(y),
                                  QWebEngineScript::ApplicationWorld);
}

std::unique_ptr<WebView> createWebView(QWidget *parent)
{
    // A non-empty factory wins; the real view is built only when none is set.
    if (webViewFactory())
        return webViewFactory()(parent);
    return std::make_unique<WebEngineView>(parent);
}

void setWebViewFactory(WebViewFactory factory)
{
    webViewFactory() = std::move(factory);
}

void prepareWebEngine()
{
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    quietWebEngineLogging();
}

void quietWebEngineLogging()
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

} // namespace platform
