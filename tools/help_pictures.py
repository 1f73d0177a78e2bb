#!/usr/bin/env python3
# Takes the pictures of the help pages (data/help/images/) from the real
# program, under Xvfb, driven through the accessibility bus: the four tabs
# with results, Kestrane Options and the structure examples, the job list,
# Defined Areas Setup, the tip of the day, the about box and the help window.
# Each picture is the window without its frame; pictures wider than WIDTH
# pixels are scaled down to it.
#
#   /usr/bin/python3 tools/help_pictures.py [build/bin/kestrane] [OUT_FOLDER]
#
# Needs the GUI tools of ../shared/tools (see their README) and ImageMagick.
import os, sys, time, subprocess
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'shared', 'tools'))
from atspi_gui import AtspiGui
from sample_home import make_home

# frmHelp::kPictureWidth; KES_PICTURE_WIDTH=0 keeps the pictures at full size
# (the AppStream screenshots in packaging/screenshots/).
WIDTH = int(os.environ.get('KES_PICTURE_WIDTH', '600'))
W = '/tmp/kes-help-pictures'
# No tip of the day over the window at start; three defined areas.
home, data = make_home(W, {'report.doc': '2002-05-14 10:00', 'notes.txt': '2024-12-01 09:00',
                           'photo.jpg': '2021-03-03 12:00', 'Projects/plan.doc': '2019-06-01 08:00',
                           'Projects/budget.xls': '2020-01-01 00:00',
                           'Projects/old/letter.doc': '2002-06-01 08:00',
                           'Projects/old/scan.pdf': '2003-02-11 15:00'},
                       areas=[('DSA', 'Archive', W + '/archive'), ('DAA', 'Old Projects', W + '/old-projects'),
                              ('DDA', 'Trash', W + '/trash')], repeat=400)
out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', 'data', 'help', 'images'))
os.makedirs(out, exist_ok=True)
exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'build', 'bin', 'kestrane'))
g = AtspiGui(exe, home=home)


def picture(title, name):
    """The window titled `title` as OUT/name, scaled down to WIDTH pixels when wider."""
    time.sleep(0.6)
    win = g.wait_window(title, 10)
    if win is None:
        raise SystemExit('no window %r' % title)
    path = os.path.join(out, name)
    subprocess.run(['import', '-window', win['id'], path], env=g.env, check=True, capture_output=True)
    resize = ['-resize', '%dx>' % WIDTH] if WIDTH > 0 else []
    subprocess.run(['convert', path] + resize + ['-strip', path], check=True)
    print('picture:', path)


try:
    g.start()
    main = 'Kestrane Explorer'
    g.select_tab('Storage')
    picture(main, 'tab-storage.png')

    g.select_tab('Folder Size')
    g.set_text(g.find('combo box', label='Starting Folder', showing=True), data)
    g.click(g.find('push button', 'Run Now', showing=True))
    time.sleep(1.5)
    picture(main, 'tab-folder-size.png')

    g.select_tab('File Size and Search')
    g.click(g.find('push button', 'Search Now', showing=True))
    time.sleep(1.5)
    view = g.find_view('Name', 'Size')
    for i, r in enumerate(g.table_rows(view)):
        if r[0] in ('report.doc', 'letter.doc', 'scan.pdf'):
            g.set_checked(view, i)
    picture(main, 'tab-search.png')

    T = 'Kestrane Options'
    g.click(g.find('push button', 'Kestrane Operation', showing=True))
    g.wait_for_window(T)
    g.click(g.find('radio button', 'Move to Target', window_title=T))
    time.sleep(0.3)
    g.set_text(g.find('combo box', window_title=T, name=lambda n: True), 'DAA - Old Projects')
    g.click(g.find('radio button', 'Create New (Files Only)', window_title=T))
    time.sleep(0.3)
    picture(T, 'dlg-kestrane-options.png')
    g.click(g.find('push button', 'Select...', window_title=T))
    E = 'New Directory Structure Examples'
    g.wait_for_window(E)
    picture(E, 'dlg-structure-examples.png')
    g.click(g.find('push button', 'Select', window_title=E))
    time.sleep(0.5)
    g.click(g.find('push button', 'Submit', window_title=T))
    time.sleep(1.5)
    picture(main, 'tab-kestrane-jobs.png')

    A = 'Defined Areas Setup'
    g.menu('Kestrane', 'Setup Defined Areas...')
    g.wait_for_window(A)
    picture(A, 'dlg-defined-areas.png')
    g.click(g.find('push button', 'Close', window_title=A))
    g.wait_window_gone(A)

    g.menu('About', 'Tip of the Day...')
    g.wait_for_window('Tip of the Day')
    picture('Tip of the Day', 'dlg-tip.png')
    g.click(g.find('push button', 'OK', window_title='Tip of the Day'))
    g.wait_window_gone('Tip of the Day')

    B = 'About Kestrane Explorer'
    g.menu('About', 'About Kestrane Explorer...')
    time.sleep(1)
    about = [w['title'] for w in g.wm_windows() if w['title'].startswith('Kestrane') and w['title'] != main]
    if about:
        picture(about[0], 'dlg-about.png')
        g.click(g.find('push button', 'Close', window_title=about[0]))
        time.sleep(0.5)

    H = 'Kestrane Explorer Help'
    g.menu('About', 'Help...')
    g.wait_for_window(H)
    picture(H, 'help-window.png')
finally:
    g.stop()
