// Tells Tessarin which application has the focus. On a Wayland desktop the program cannot watch
// other programs' windows itself; GNOME Shell can, and reports each change over the session bus.
// The id is the window's class as Mutter gives it: the Wayland app id, or the X11 WM_CLASS class
// for X11 windows (the ids a profile's applications are named by).
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const SERVICE = 'org.tessarin.Tessarin';
const PATH = '/org/tessarin/Tessarin';

export default class TessarinFocus extends Extension {
    enable() {
        this._lastId = null;
        this._focusHandler = global.display.connect('notify::focus-window', () => this._report());
        // A program that starts (or starts again) learns the window that has the focus already.
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameWatcherFlags.NONE,
            () => {
                this._lastId = null;
                this._report();
            }, null);
        this._report();
    }

    disable() {
        global.display.disconnect(this._focusHandler);
        Gio.bus_unwatch_name(this._watch);
        this._focusHandler = null;
        this._watch = 0;
        this._lastId = null;
    }

    _report() {
        const window = global.display.focus_window;
        const id = window ? window.get_wm_class() ?? '' : '';
        // A window that only takes the focus back reports nothing new.
        if (id === this._lastId)
            return;
        this._lastId = id;
        // Tessarin may not run: the call is not allowed to start it, and a refusal is ignored.
        Gio.DBus.session.call(SERVICE, PATH, SERVICE, 'FocusChanged',
            new GLib.Variant('(s)', [id]), null, Gio.DBusCallFlags.NO_AUTO_START, 1000, null,
            null);
    }
}
