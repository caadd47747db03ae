import json, os
R='assets/Resources'
def w(path, obj):
    full=os.path.join(R, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full,'w') as f: json.dump(obj,f,indent=1); f.write('\n')
def sprite(name,w_,h_,order=0):
    return {"type":"SpriteRenderer","sortingOrder":order,"sprite":{"name":name,"width":w_,"height":h_,"pixelsPerUnit":100}}
def node(name,pos=(0,0,0),comps=None,children=None,active=True):
    n={"name":name,"position":list(pos)}
    if not active: n["active"]=False
    if comps: n["components"]=comps
    if children: n["children"]=children
    return n
dice=['dice_%d'%i for i in range(1,10)]+['dice_B']
for d in dice:
    w('Atlas/dice/%s.prefab'%d, node(d,comps=[sprite(d,66,66)]))
    w('Atlas/dice/%s_2x.prefab'%d, node(d+'_2x',comps=[sprite(d+'_2x',104,104)]))
for word in ["AMAZING","GOOD","UNBELIEVABLE"]:
    w('Atlas/%s.prefab'%word, node(word,comps=[sprite(word,400,120)]))
w('Atlas/flyIcon/4.prefab', node('4',comps=[sprite('flyIcon_4',64,64)]))
w('Atlas/PPCard/ppCard.prefab', node('ppCard',comps=[sprite('ppCard',120,80)]))
w('Prefab/ppCardText.prefab', node('ppCardText',comps=[{"type":"MeshRenderer","mesh":"Text"}]))
# Skeletons: data assets with named animations and their durations.
w('Skeleton/congratulations.json', {"animations":[{"name":"congratulations","duration":1.5}]})
w('Skeleton/boom.json', {"animations":[{"name":"animation","duration":0.8}]})
# The board: laid out for the 720x1280 design screen (orthographic size 6.4), origin at the
# world position. The background is 5.6 units square, its cells 1.04 apart around "dicebgs/12".
cells=[]
for j in range(5):
    for i in range(5):
        cells.append(node(str(j*5+i),pos=(round((i-2)*1.04,2),round((j-2)*1.04,2),0),comps=[sprite('cell',104,104,40)]))
props=[]
for k,icon in enumerate(['prop_universal','prop_skip','prop_bomb']):
    props.append(node('btn_props%d'%k,pos=((k-1)*1.6,-1.75,0),comps=[sprite('btn_prop',120,120,52)],children=[
        node('numicon',pos=(0.4,0.4,0),comps=[sprite('numicon',40,40,53)],children=[node('num',comps=[{"type":"MeshRenderer","mesh":"Text"}])]),
        node('icon_ad',pos=(0.4,0.4,0),comps=[sprite('icon_ad',40,40,53)],active=False),
        node('img_stop',pos=(0.4,0.4,0),comps=[sprite('img_stop',40,40,53)],active=False),
        node('icon',comps=[sprite(icon,90,90,53)])]))
turn=[]
for k in range(3):
    x=(k-1)*2.2
    turn.append(node('Turntable%d'%k,pos=(x,0,0),comps=[sprite('turntable',200,200,45)]))
    turn.append(node('nowDice%d'%k,pos=(x,0,0)))
    turn.append(node('empty%d'%k,pos=(x,0,0),comps=[sprite('empty',200,200,51)]))
turn.append(node('prop',children=props))
board=node('checkerboard',children=[
    node('bg',children=[
        node('dice_bg',pos=(0,1.0,0),comps=[sprite('dice_bg',560,560,30)],children=[
            node('dicebgs',children=cells),
            node('diceRoot')]),
        node('diceBg',pos=(0,1.0,0),comps=[sprite('diceBg',720,1280,45)],active=False)]),
    node('TurntableRoot',pos=(0,-4.4,0),children=turn),
    node('dices',children=[node('nowDiceBegin',pos=(0,-8,0))]),
    node('backbg',pos=(0,1.0,0),comps=[sprite('backbg',720,200,65)],children=[node('NO',comps=[sprite('NO',500,120,66)])]),
    node('fonts',pos=(0,2.0,0)),
    node('iconRoot')])
w('Prefab/checkerboard.prefab', board)
