# A fresh home folder for a run of the program under the GUI tools: sample
# files in ~/Documents with given modification dates, and a settings file
# with the tip of the day switched off and the given defined areas.
import os, shutil, subprocess

KEY = '[HKEY_CURRENT_USER\\SOFTWARE\\Halvorn Technologies\\Kestrane Explorer'


def make_home(root, files, areas=(), repeat=1):
    """Empties `root` and makes root/home. `files`: name below ~/Documents -> date for
    `touch -d`; each file holds its own name `repeat` times. `areas`: (kind, name, folder)
    with kind DSA, DAA or DDA. Returns (home, documents)."""
    shutil.rmtree(root, ignore_errors=True)
    home = os.path.join(root, 'home')
    data = os.path.join(home, 'Documents')
    for name, when in files.items():
        path = os.path.join(data, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(('content of ' + name + '\n') * repeat)
        subprocess.run(['touch', '-d', when, path], check=True)
    settings = 'REGEDIT4\r\n\r\n' + KEY + ']\r\n"TIPS"=dword:00000000\r\n\r\n'
    for kind in ('DSA', 'DAA', 'DDA'):
        rows = ['"%s"="%s/"\r\n' % (name, folder) for k, name, folder in areas if k == kind]
        if rows:
            settings += KEY + '\\' + kind + ']\r\n' + ''.join(rows) + '\r\n'
    os.makedirs(os.path.join(home, '.config', 'kestrane-explorer'))
    with open(os.path.join(home, '.config', 'kestrane-explorer', 'HKEY_CURRENT_USER.reg'), 'w', newline='') as f:
        f.write(settings)
    return home, data
