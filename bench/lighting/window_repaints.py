"""window_repaints — how often a window's pixels change, as the X server sees it: the X DAMAGE
extension reports a change of the window's contents once until the counter takes it, and the
counter takes it 5 ms later, so the drawing of one frame counts once: the count is the number of
frames the window showed (up to about 200 a second). Used by
live_program_bench to see how often the keyboard view repaints while live colours come in.

    counter = WindowRepaints(window_id)      # None from open() when libXdamage or DAMAGE is absent
    counter.start(); ...; frames = counter.stop()
"""

import ctypes
import ctypes.util
import select
import threading
import time

DAMAGE_NOTIFY = 0               # event number within the extension's range
REPORT_NON_EMPTY = 3            # one event until the damage is taken (subtracted)
EVENT_SIZE = 24 * 8             # XEvent is a union of 24 longs


def _libraries():
    x11 = ctypes.util.find_library("X11")
    damage = ctypes.util.find_library("Xdamage") or "libXdamage.so.1"
    try:
        return ctypes.CDLL(x11), ctypes.CDLL(damage)
    except OSError:
        return None, None


class WindowRepaints:
    """Counts the frames a window shows, on a thread of its own, between start() and stop()."""

    @staticmethod
    def open(window):
        x11, damage = _libraries()
        if not x11 or not damage:
            return None
        x11.XOpenDisplay.restype = ctypes.c_void_p
        display = x11.XOpenDisplay(None)
        if not display:
            return None
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        if not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            x11.XCloseDisplay(ctypes.c_void_p(display))
            return None
        return WindowRepaints(x11, damage, display, int(window), event_base.value)

    def __init__(self, x11, damage, display, window, event_base):
        self.x11, self.damage, self.display = x11, damage, ctypes.c_void_p(display)
        self.event_base = event_base
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.handle = damage.XDamageCreate(self.display, window, REPORT_NON_EMPTY)
        x11.XFlush(self.display)
        self.fd = x11.XConnectionNumber(self.display)
        self.frames = 0
        self.running = False
        self.thread = None

    def _take(self):
        self.damage.XDamageSubtract(self.display, self.handle, 0, 0)
        self.x11.XFlush(self.display)

    def _count(self):
        event = ctypes.create_string_buffer(EVENT_SIZE)
        self._take()
        while self.running:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, event)
                kind = ctypes.c_int.from_buffer(event).value & 0x7F
                if kind == self.event_base + DAMAGE_NOTIFY:
                    self.frames += 1
                    time.sleep(0.005)  # the rest of this frame's drawing
                    self._take()
            select.select([self.fd], [], [], 0.05)

    def start(self):
        self.frames = 0
        self.running = True
        self.thread = threading.Thread(target=self._count, daemon=True)
        self.thread.start()

    def stop(self):
        """The frames counted since start()."""
        self.running = False
        self.thread.join()
        return self.frames

    def close(self):
        self.x11.XCloseDisplay(self.display)
