// UsbSerialAdapter.h - the port number of a USB-to-serial adapter.
//
// Looks at the terminals ttyUSB* and ttyACM* of <root>/sys/class/tty in sorted
// order. For each, the USB device above it (the nearest folder up its device
// path that holds "manufacturer" or "product") names the adapter; an adapter
// whose manufacturer or product text contains "Belkin" counts, and its port
// is the n (1 to kMaxPort) whose COMn maps to <root>/dev/<tty> through
// SerialPort::ResolvePath. The first adapter with a port wins.
#ifndef TAVIMO_FINDER_USBSERIALADAPTER_H
#define TAVIMO_FINDER_USBSERIALADAPTER_H

#include <string>

namespace UsbSerialAdapter {

constexpr int kMaxPort = 255;

/// The adapter's port number, or -1 when there is none. root: "" for the
/// machine itself, else the folder a test tree stands in.
int FindPort(const std::string& root = "");

}  // namespace UsbSerialAdapter

#endif
