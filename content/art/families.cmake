# Which generator writes which atlases and skeletons. A new family is one line here and
# one script in tools/quorbit-art/gen.
quorbit_art_family(SCRIPT gen_ui.py ATLASES ui)
