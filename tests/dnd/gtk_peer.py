#!/usr/bin/python3
# A GTK 3 program for the drag-and-drop tests: a colour button (pure green), a text source, a
# file source and a drop area for text. It says where each part is on the screen and what was
# dropped on it, one line each on standard output.
import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

TEXT = "gr\u00fc\u00dfe aus GTK"
URI = "file:///tmp/peer%20file.txt"


def say(*words):
    print(*words, flush=True)


def text_targets():
    return [Gtk.TargetEntry.new(name, 0, 0) for name in ("text/plain;charset=utf-8", "UTF8_STRING", "text/plain")]


def labelled_box(text):
    box = Gtk.EventBox()
    box.add(Gtk.Label(label=text))
    box.set_size_request(200, 40)
    return box


def on_text_get(widget, context, data, info, time):
    data.set_text(TEXT, -1)


def on_uri_get(widget, context, data, info, time):
    data.set_uris([URI])


def on_received(widget, context, x, y, data, info, time):
    say("dropped", data.get_text())


def report(window, parts):
    origin = window.get_window().get_origin()
    for name, widget in parts:
        x, y = widget.translate_coordinates(window, 0, 0)
        allocation = widget.get_allocation()
        say("at", name, origin.x + x, origin.y + y, allocation.width, allocation.height)
    say("ready")
    return False


def main():
    window = Gtk.Window(title="Peer")
    window.move(560, 300)
    column = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=4)
    window.add(column)

    colour = Gtk.ColorButton()
    colour.set_rgba(Gdk.RGBA(0.0, 1.0, 0.0, 1.0))
    colour.set_size_request(200, 40)

    text = labelled_box("text")
    text.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, text_targets(), Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
    text.connect("drag-data-get", on_text_get)

    files = labelled_box("file")
    files.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                          Gdk.DragAction.COPY)
    files.connect("drag-data-get", on_uri_get)

    drop = labelled_box("drop")
    drop.drag_dest_set(Gtk.DestDefaults.ALL, text_targets(), Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
    drop.connect("drag-data-received", on_received)

    parts = [("colour", colour), ("text", text), ("file", files), ("drop", drop)]
    for _, widget in parts:
        column.pack_start(widget, False, False, 0)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *unused: GLib.timeout_add(200, report, window, parts) and False)
    window.show_all()
    Gtk.main()


main()
