#!/usr/bin/env python3
# A whole Kestrane job done as a person would, under Xvfb, driven through the
# accessibility bus: search a folder, check three rows, Kestrane Operation with
# Move, Create New (Year | Type | Month) and a defined storage area as the
# target, review the job list, Start Job, open the log. Screenshots go to
# SHOTS (default /tmp/kes-walk-shots); what the run did is printed.
#
#   python3 tools/walk_kestrane_job.py [build/bin/kestrane]
#
# Needs the GUI tools of ../shared/tools (see their README) and chromium.
import os, sys, time, shutil, subprocess
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'shared', 'tools'))
from atspi_gui import AtspiGui
from sample_home import make_home

W = '/tmp/kes-walk'
# No tip of the day over the window while the walk runs.
home, data = make_home(W, {'report.doc': '2002-05-14 10:00', 'notes.txt': '2024-12-01 09:00',
                           'photo.jpg': '2021-03-03 12:00', 'sub/letter.doc': '2002-06-01 08:00',
                           'sub/keep.txt': '2020-01-01 00:00'},
                       areas=[('DSA', 'Archive', W + '/archive')])
os.makedirs(home + '/.local/share/applications')
with open(home + '/.local/share/applications/kes-browser.desktop', 'w') as f:
    f.write('[Desktop Entry]\nType=Application\nName=Browser\nExec=chromium --no-sandbox --disable-gpu %U\n'
            'MimeType=text/html;\n')
with open(home + '/.config/mimeapps.list', 'w') as f:
    f.write('[Default Applications]\ntext/html=kes-browser.desktop\n')
shots = os.environ.get('SHOTS', '/tmp/kes-walk-shots')
os.makedirs(shots, exist_ok=True)
exe = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, '..', 'build', 'bin', 'kestrane')
g = AtspiGui(exe, home=home)
try:
    g.start()
    g.select_tab('File Size and Search')
    g.shot(shots + '/01-search-tab.png')
    loc = g.find('combo box', label='Search In', showing=True)
    # The search starts in the documents folder, where the sample files are.
    g.click(g.find('push button', 'Search Now', showing=True))
    time.sleep(2)
    view = g.find_view('Name', 'Size')
    rows = g.table_rows(view)
    print('rows:', rows)
    for i, r in enumerate(rows):
        if r[0] in ('report.doc', 'photo.jpg', 'letter.doc'):
            print('check', r[0], g.set_checked(view, i))
    g.shot(shots + '/02-results-checked.png')
    g.click(g.find('push button', 'Kestrane Operation', showing=True))
    g.wait_for_window('Kestrane Options')
    T = 'Kestrane Options'
    mv = g.find('radio button', 'Move to Target', window_title=T)
    print('move click:', g.click(mv))
    time.sleep(0.5)
    print('leave shortcut enabled:', g.enabled(g.find('radio button', 'Leave Shortcut', window_title=T)))
    g.set_text(g.find('combo box', window_title=T, name=lambda n: True), 'DSA - Archive')
    g.click(g.find('radio button', 'Create New (Files Only)', window_title=T))
    g.shot(shots + '/03a-options-before-select.png')
    sel = g.find('push button', 'Select...', window_title=T)
    g.click(sel)
    g.wait_for_window('New Directory Structure Examples')
    g.shot(shots + '/03-examples.png')
    g.click(g.find('push button', 'Select', window_title='New Directory Structure Examples'))
    time.sleep(0.5)
    g.shot(shots + '/04-options.png')
    g.click(g.find('push button', 'Submit', window_title=T))
    time.sleep(1)
    g.shot(shots + '/05-job-list.png')
    jobs = g.find_view('Source Name', 'Target Folder')
    for r in g.table_rows(jobs):
        print('job:', r)
    g.click(g.find('push button', 'Start Job', showing=True))
    g.wait_for_window('Open KESAction Log File', timeout=30)
    g.shot(shots + '/06-open-log-question.png')
    g.click(g.find('push button', 'Yes', window_title='Open KESAction Log File'))
    time.sleep(6)
    g.shot(shots + '/07-log-opened.png')
    print('windows:', [w['title'] for w in g.windows(all=True)])
    subprocess.run(['pkill', '-f', 'chromium'], capture_output=True)
    time.sleep(1)
    g.select_tab('Kestrane Jobs')
    g.shot(shots + '/08-rows-done.png')
    for r in g.table_rows(g.find_view('Source Name', 'Target Folder')):
        print('after:', r)
    for root, dirs, fs in os.walk(W + '/archive'):
        for f in fs:
            print('archive:', os.path.join(root, f))
    print('data left:', sorted(os.listdir(data)), sorted(os.listdir(data + '/sub')))
finally:
    subprocess.run(['pkill', '-f', 'chromium'], capture_output=True)
    g.stop()
