// DeviceProfile.h - which program a device object serves.
//
// The main program and the device finder share the device classes; they differ
// only in how some operations wait. Set once, before the device is opened.
#ifndef TAVIMO_DEVICES_DEVICEPROFILE_H
#define TAVIMO_DEVICES_DEVICEPROFILE_H

enum class DeviceProfile {
    MainProgram,  // Tavimo
    Finder,       // Lurvik, the device finder
};

#endif
