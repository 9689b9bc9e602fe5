// Tells Tessarin which application has the focus. On a Wayland desktop the program cannot watch
// other programs' windows itself; KWin can, and reports each change over the session bus. The id
// is the window's resource class: the Wayland app id, or the X11 WM_CLASS class for X11 windows.
var service = "org.tessarin.Tessarin";

function report(window) {
    var id = "";
    if (window) {
        id = String(window.resourceClass || window.desktopFileName || "");
    }
    callDBus(service, "/org/tessarin/Tessarin", service, "FocusChanged", id);
}

if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);  // KWin 6
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);  // KWin 5
    report(workspace.activeClient);
}
