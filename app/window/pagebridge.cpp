#include "pagebridge.h"

#include "ravqt.h"

PageBridge::PageBridge(RAVQT *window)
    : QObject(window)
    , m_window(window)
{
}

void PageBridge::recieveJsMessage(const QString &jsUrls, const QString &jsNames)
{
    m_window->recieveJsMessage(jsUrls, jsNames);
}

void PageBridge::recieveJsMessageOpenDirectory(const QString &jsUrl, const QString &jsName)
{
    m_window->recieveJsMessageOpenDirectory(jsUrl, jsName);
}

void PageBridge::recieveJsMessageAdjustment(const QString &jsUrl, const QString &jsName)
{
    m_window->recieveJsMessageAdjustment(jsUrl, jsName);
}

void PageBridge::recieveJsMessageUser(const QString &jsIconUrl, const QString &jsName, const QString &jsNum,
                                      const QString &jsUserID)
{
    m_window->recieveJsMessageUser(jsIconUrl, jsName, jsNum, jsUserID);
}

void PageBridge::recieveJsToChangeWebView(const QString &szTemp)
{
    m_window->recieveJsToChangeWebView(szTemp);
}

void PageBridge::recieveJsToJumpUrl(const QString &szTemp)
{
    m_window->recieveJsToJumpUrl(szTemp);
}

void PageBridge::recieveJsToLogout(const QString &bLogout)
{
    m_window->recieveJsToLogout(bLogout);
}

void PageBridge::webClearCache()
{
    m_window->webClearCache();
}

void PageBridge::clickedRefreshBtn()
{
    m_window->clickedRefreshBtn();
}

void PageBridge::clickedFullPageBtn()
{
    m_window->clickedFullPageBtn();
}

void PageBridge::clickedDisFullPageBtn()
{
    m_window->clickedDisFullPageBtn();
}

void PageBridge::clickedHomePageBtn()
{
    m_window->clickedHomePageBtn();
}

void PageBridge::clickedShowAPPWebBtn()
{
    m_window->clickedShowAPPWebBtn();
}

void PageBridge::clickedOpenUpLoadBtnBtn()
{
    m_window->clickedOpenUpLoadBtnBtn();
}

void PageBridge::saveTempFile(const QString &szTemp_)
{
    m_window->saveTempFile(szTemp_);
}

void PageBridge::resetImage()
{
    m_window->resetImage();
}

void PageBridge::startThreadSlot()
{
    m_window->startThreadSlot();
}
