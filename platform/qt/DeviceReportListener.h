// DeviceReportListener.h - the report server on the Qt event loop.
//
// Owns a DeviceReportServer, watches its EventFd with a QSocketNotifier and,
// while connections are open, checks their deadlines every kSweepMs. Reports
// reach the handler on the thread that owns this object (the UI thread), from
// the event loop; nothing here waits.
#ifndef TAVIMO_PLATFORM_QT_DEVICEREPORTLISTENER_H
#define TAVIMO_PLATFORM_QT_DEVICEREPORTLISTENER_H

#include <QObject>
#include <QTimer>
#include <memory>

#include "DeviceReportChannel.h"

class QSocketNotifier;

class DeviceReportListener : public QObject {
    Q_OBJECT
public:
    /// Period of the deadline check while a connection is open, in ms.
    static constexpr int kSweepMs = 250;

    explicit DeviceReportListener(DeviceReportServer::Handler handler, QObject* parent = nullptr);
    ~DeviceReportListener() override;

    /// Serves the socket of process `pid` (DeviceReportSocketPath).
    Status Listen(uint32_t pid);
    /// Serves the socket at `path`.
    Status ListenAt(const std::string& path);
    void Close();

    DeviceReportServer& server() { return m_server; }

private:
    void OnActivated();

    DeviceReportServer m_server;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_sweep;
};

#endif
