// UsbSerialAdapter.cpp - USB serial adapters from sysfs.
#include "UsbSerialAdapter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "SerialPort.h"

namespace fs = std::filesystem;

namespace UsbSerialAdapter {
namespace {

// A file that cannot be opened gives an empty string, so AdapterName works with just one of its
// two files present.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

/// "manufacturer product" of the USB device above a terminal ("" when none).
std::string AdapterName(const fs::path& ttyEntry, const fs::path& sysRoot) {
    std::error_code ec;
    // Resolves the "device" link to its real directory, so that parent_path climbs the device tree
    // and not the class folder.
    fs::path dir = fs::canonical(ttyEntry / "device", ec);
    if (ec) return "";
    for (int depth = 0; depth < 16 && !dir.empty() && dir != dir.root_path(); ++depth) {
        // Matches only if the caller passes a canonical sysRoot, since dir is canonical too.
        if (dir == sysRoot) break;
        if (fs::exists(dir / "manufacturer", ec) || fs::exists(dir / "product", ec))
            return ReadText(dir / "manufacturer") + " " + ReadText(dir / "product");
        dir = dir.parent_path();
    }
    return "";
}

/// The n whose COMn resolves to devicePath, or -1.
int PortOf(const std::string& devicePath) {
    // The lowest number wins if several resolve to the same path.
    for (int n = 1; n <= kMaxPort; ++n)
        if (SerialPort::ResolvePath(n) == devicePath) return n;
    return -1;
}

}  // namespace

int FindPort(const std::string& root) {
    const fs::path sysRoot = fs::path(root.empty() ? "/" : root) / "sys";
    const fs::path ttyClass = sysRoot / "class" / "tty";
    std::error_code ec;
    std::vector<std::string> names;
    // With ec a missing class folder gives an empty loop instead of an exception, and the result
    // is -1.
    for (const fs::directory_entry& e : fs::directory_iterator(ttyClass, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. It is by text:
    // ttyACM0 precedes ttyUSB0, and ttyUSB10 precedes ttyUSB2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (AdapterName(ttyClass / name, fs::canonical(sysRoot, ec)).find("Belkin") == std::string::npos) continue;
        // A matching adapter without a COM number is passed over and the next name is tried.
        if (int port = PortOf(root + "/dev/" + name); port > 0) return port;
    }
    return -1;
}

}  // namespace UsbSerialAdapter
