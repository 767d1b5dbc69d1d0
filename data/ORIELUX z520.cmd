# ORIELUX command shortcuts.
# Each line holds a shortcut word, then the command text it stands for;
# several commands are separated by ";". Lines beginning with "#" are
# comments. Type a shortcut in the command entry box (F11) and press Enter
# or the space bar to run it; type "edit" to change your own copy of this
# file (made in your settings folder the first time).
#
# Views of the model.
plan     menu.view.set 0
side     menu.view.set 1
front    menu.view.set 2
persp    menu.view.set 3
axo      menu.view.set 4
fit      menu.view.zoom.all
redraw   redraw
#
# Selection.
all      select.all
none     select.none
inv      select.invert
chi      select.children
par      select.parent
#
# Display modes.
model    display.model
shadows  display.shadows
hidden   display.hidden
sketch   display.sketch
zones    display.zones
#
# Snaps.
sg       menu.snap.grid
sp       menu.snap.point
sn       menu.snap.none
#
# Calculations.
vol      calc.vol
adj      calc.adj
sunpath  menu.calculate.stereograph
errors   menu.calculate.errors
#
# Editing and files.
undo     menu.edit.undo
redo     menu.edit.redo
save     model.save
#
# Sites: name, then latitude, longitude and time-zone meridian in degrees.
perth    set.locn Perth; set.loca -31.9 115.8 120 1; end
sydney   set.locn Sydney; set.loca -33.9 151.2 150 1; end
london   set.locn London; set.loca 51.5 -0.1 0 1; end
newyork  set.locn New York; set.loca 40.7 -74.0 -75 1; end
