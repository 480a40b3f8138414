// RegisterScreens.h - puts every built screen into its slot of the main window.
#ifndef TAVIMO_SCREENS_REGISTERSCREENS_H
#define TAVIMO_SCREENS_REGISTERSCREENS_H

class CDlgMain;

/// Called once, before the main window is shown.
void RegisterScreens(CDlgMain& dlg);

#endif
