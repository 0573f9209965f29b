# Which generator writes which atlases and skeletons. A new family is one line here and
# one script in tools/quorbit-art/gen.
quorbit_art_family(SCRIPT gen_ui.py ATLASES ui)
quorbit_art_family(SCRIPT gen_icons.py ATLASES item_icons equipment_icons interior_icons challenge_effect_icons challenge_ability_icons)
