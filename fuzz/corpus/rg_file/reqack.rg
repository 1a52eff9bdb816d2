name of M1 = reqack.client
1
4 3 0 4
exact_node_no = 4
exact_link_no = 3
exact_rspt_no = 0
exact_label_no = 4
first_node->no = 1
initial node no. = 1
1 0 170 90 0 0 1 2 1 1
2 0 170 230 0 1 2 3 1 2
3 0 170 370 0 2 3 4 1 3
4 0 170 510 0 3 0 0 1 4
first_link->no = 1, last_link->no = 3
1 100 0 0 170 107 1 170 213 2 4 0 0 0 2
2 100 0 0 170 247 2 170 353 3 3 0 0 0 3
3 100 0 0 170 387 3 170 493 4 2 0 0 0 0
first_rspt->no = 0
first_label->no = 1
1 110 600 54 15 _ 0 2 6 client
2 182 435 36 15 _ 3 3 4 -fin
3 182 295 36 15 _ 2 4 4 +ack
4 182 155 36 15 _ 1 0 4 -req
***
name of M2 = reqack.server
1
4 3 0 4
exact_node_no = 4
exact_link_no = 3
exact_rspt_no = 0
exact_label_no = 4
first_node->no = 1
initial node no. = 1
1 0 170 90 0 0 1 2 1 1
2 0 170 230 0 1 2 3 1 2
3 0 170 370 0 2 3 4 1 3
4 0 170 510 0 3 0 0 1 4
first_link->no = 1, last_link->no = 3
1 100 0 0 170 107 1 170 213 2 4 0 0 0 2
2 100 0 0 170 247 2 170 353 3 3 0 0 0 3
3 100 0 0 170 387 3 170 493 4 2 0 0 0 0
first_rspt->no = 0
first_label->no = 1
1 110 600 54 15 _ 0 2 6 server
2 182 435 36 15 _ 3 3 4 +fin
3 182 295 36 15 _ 2 4 4 -ack
4 182 155 36 15 _ 1 0 4 +req
***
No. of states = 7
ss 0:
1 0 
1 0 
-1 0 
0 
1 0 
ss 1:
1 0 
2 1 r
0 0 
1 0 
1 1 
ss 2:
2 0 
2 0 
1 0 
1 1 
1 2 
ss 3:
3 1 a
2 0 
2 0 
1 2 
1 3 
ss 4:
3 0 
3 0 
3 0 
1 3 
1 4 
ss 5:
3 0 
4 1 f
4 0 
1 4 
1 5 
ss 6:
4 0 
4 0 
5 18 Proper_termination
1 5 
0 
No. of arcs = 6
arc 0: 0 1 P1-r 1 1
arc 1: 1 2 P2+r 0 1
arc 2: 2 3 P2-a 0 2
arc 3: 3 4 P1+a 1 2
arc 4: 4 5 P1-f 1 3
arc 5: 5 6 P2+f 0 3
***
0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 
3
r req
a ack
f fin
