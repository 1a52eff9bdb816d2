name of M1 = ra.S
1
2 2 0 2
exact_node_no = 2
exact_link_no = 2
exact_rspt_no = 0
exact_label_no = 2
first_node->no = 1
initial node no. = 1
1 0 100 100 0 2 1 2 1 1
2 0 200 100 0 1 2 0 1 2
first_link->no = 1, last_link->no = 2
1 100 0 0 130 100 1 170 100 2 1 0 0 0 2
2 100 0 0 170 100 2 130 100 1 2 0 0 0 0
first_rspt->no = 0
first_label->no = 2
2 150 110 30 10 _ 2 1 4 +ack
1 150 90 30 10 _ 1 0 4 -req
***
name of M2 = ra.R
1
2 2 0 2
exact_node_no = 2
exact_link_no = 2
exact_rspt_no = 0
exact_label_no = 2
first_node->no = 1
initial node no. = 1
1 0 100 100 0 2 1 2 1 1
2 0 200 100 0 1 2 0 1 2
first_link->no = 1, last_link->no = 2
1 100 0 0 130 100 1 170 100 2 1 0 0 0 2
2 100 0 0 170 100 2 130 100 1 2 0 0 0 0
first_rspt->no = 0
first_label->no = 2
2 150 110 30 10 _ 2 1 4 -ack
1 150 90 30 10 _ 1 0 4 +req
***
No. of states = 4
ss 0:
1 0 
1 0 
-1 0 
1 3 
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
1 1 a
2 0 
2 0 
1 2 
1 3 
No. of arcs = 4
arc 0: 0 1 P1-r 1 1
arc 1: 1 2 P2+r 0 1
arc 2: 2 3 P2-a 0 2
arc 3: 3 -99999 P1+a 1 2
***
0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 
2
r req
a ack
